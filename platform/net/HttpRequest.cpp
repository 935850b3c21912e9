/*
 * Builds an HTTP request from a URL, headers, form fields, file parts or a raw body, sends it
 * through an HttpConnection and gathers the reply through a private listener that writes status,
 * headers and body straight into the request. startAsynchronous clears the previous outcome,
 * builds the wire request and has the connection keep the request alive while it runs. The
 * listener's finish or fail calls lead to finished() or failed(), which drop the connection and
 * both blocks, tell the delegate, then run the one block that matched.
 */
#include "platform/net/HttpRequest.h"

#include "platform/foundation/Text.h"
#include "platform/net/HttpConnection.h"

#include <nlohmann/json.hpp>

namespace pf {

namespace {

// A name inside a multipart header line: no quotes or line breaks can leak out.
std::string partName(const std::string& s) {
    std::string out;
    for (char c : s) {
        // A quote becomes %22 and a CR or LF a space, so a key such as a"b followed by a line
        // break cannot close the quoted name or start a header line of its own.
        if (c == '"') out += "%22";
        else if (c == '\r' || c == '\n') out += ' ';
        else out += c;
    }
    return out;
}

} // namespace

class HttpRequest::Listener final : public HttpConnectionDelegate {
public:
    explicit Listener(HttpRequest& owner) : m_owner(owner) {}
    // Clears any body gathered so far, so each response's body starts afresh.
    void didReceiveResponse(HttpConnection&, long status, const HttpHeaders& headers) override {
        m_owner.m_status = static_cast<int>(status);
        m_owner.m_responseHeaders = headers;
        m_owner.m_responseData.clear();
    }
    void didReceiveBuffer(HttpConnection&, std::string&& data) override {
        // The first buffer is moved in rather than copied; later ones are appended.
        if (m_owner.m_responseData.empty()) m_owner.m_responseData = std::move(data);
        else m_owner.m_responseData.append(data);
    }
    void didFinishLoading(HttpConnection&) override { m_owner.finished(); }
    void didFail(HttpConnection&, const HttpError& error) override { m_owner.failed(error); }

private:
    HttpRequest& m_owner; // owns this listener
};

std::shared_ptr<HttpRequest> HttpRequest::requestWithURL(std::string url) {
    return std::make_shared<HttpRequest>(Token{}, std::move(url));
}

// userInfo starts as a default Value, so userInfo() can dereference it with no null check.
HttpRequest::HttpRequest(Token, std::string url) : m_url(std::move(url)), m_userInfo(std::make_unique<Value>()) {}

HttpRequest::~HttpRequest() {
    if (m_connection) m_connection->cancel();
}

void HttpRequest::setRequestMethod(std::string method) { m_method = std::move(method); }

std::string HttpRequest::requestMethod() const {
    // With no method set: nothing added gives "GET"; one setPostValue, one addData or only a
    // non-empty setPostBody gives "POST".
    if (!m_method.empty()) return m_method;
    return m_fields.empty() && m_files.empty() && m_postBody.empty() ? "GET" : "POST";
}

void HttpRequest::setUserInfo(Value info) { *m_userInfo = std::move(info); }

const Value& HttpRequest::userInfo() const { return *m_userInfo; }

void HttpRequest::addRequestHeader(const std::string& name, const std::string& value) {
    // Names match without regard to ASCII case: adding "content-type" after "Content-Type"
    // replaces the value but keeps the first spelling and its place in the order.
    for (auto& [key, old] : m_headers) {
        if (equalsIgnoringASCIICase(key, name)) {
            old = value;
            return;
        }
    }
    m_headers.emplace_back(name, value);
}

// Fields are appended, so a repeated key is sent twice, in the order added.
void HttpRequest::setPostValue(const std::string& key, const std::string& value) { m_fields.emplace_back(key, value); }

void HttpRequest::addData(std::string bytes, std::string fileName, std::string contentType, std::string key) {
    m_files.push_back(FilePart{std::move(bytes), std::move(fileName), std::move(contentType), std::move(key)});
}

UrlRequest HttpRequest::buildRequest() const {
    UrlRequest r;
    r.url = m_url;
    r.method = requestMethod();
    r.headers = m_headers;
    r.timeout = m_timeout;
    r.maxBodyBytes = m_maxResponseBytes;
    // GET and HEAD carry no body, even when fields, files or a raw body were set and the method
    // was chosen by hand.
    if (r.method == "GET" || r.method == "HEAD") return r;

    std::string contentType;
    if (!m_files.empty()) {
        // A boundary found in no part.
        std::string boundary = "0xOperaChannelFormBoundary";
        auto clashes = [&] {
            for (const auto& f : m_files)
                if (f.bytes.find(boundary) != std::string::npos) return true;
            for (const auto& [k, v] : m_fields)
                if (v.find(boundary) != std::string::npos) return true;
            return false;
        };
        // Tries the base name, then the base with 0, 1, 2 appended, until no file's bytes and no
        // field value contain it; keys and file names are not searched.
        for (int n = 0; clashes(); ++n) boundary = "0xOperaChannelFormBoundary" + std::to_string(n);
        std::string body;
        for (const auto& [key, value] : m_fields) {
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + partName(key) + "\"\r\n\r\n";
            body += value + "\r\n";
        }
        for (const auto& f : m_files) {
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + partName(f.key) +
                    "\"; filename=\"" + partName(f.fileName) + "\"\r\nContent-Type: " +
                    partName(f.contentType.empty() ? "application/octet-stream" : f.contentType) + "\r\n\r\n";
            body += f.bytes + "\r\n";
        }
        // The closing delimiter ends with "--" after all field parts and then all file parts.
        body += "--" + boundary + "--\r\n";
        r.body = std::move(body);
        contentType = "multipart/form-data; boundary=" + boundary;
    } else if (!m_fields.empty()) {
        // Every reserved character escaped: "&", "=", "+" cannot change the form.
        std::string body;
        for (const auto& [key, value] : m_fields) {
            if (!body.empty()) body += '&';
            body += escapeComponent(key) + "=" + escapeComponent(value);
        }
        r.body = std::move(body);
        contentType = "application/x-www-form-urlencoded; charset=utf-8";
    } else {
        // A raw body is used only when there are no fields and no files; it may be empty.
        r.body = m_postBody;
    }
    // A Content-Type the caller set wins; the computed one is added only when none is present.
    if (!contentType.empty() && headerValue(r.headers, "Content-Type").empty()) {
        r.headers.emplace_back("Content-Type", contentType);
    }
    return r;
}

void HttpRequest::startAsynchronous() {
    // A request already running is left alone; the call does nothing.
    if (m_connection && m_connection->isRunning()) return;
    m_done = false;
    m_error.reset();
    m_status = 0;
    m_responseData.clear();
    m_responseHeaders.clear();
    // The listener is made once and reused on every restart.
    if (!m_listener) m_listener = std::make_shared<Listener>(*this);
    m_connection = HttpConnection::start(buildRequest(), m_listener);
    // The engine keeps the request alive while it runs.
    m_connection->retainWhileRunning(shared_from_this());
}

void HttpRequest::cancel() {
    // Holds the request alive until return: dropping the connection may release what kept it
    // alive.
    auto self = shared_from_this();
    if (m_connection) m_connection->cancel();
    m_connection.reset();
    m_completion = nullptr;
    m_failed = nullptr;
}

void HttpRequest::finished() {
    // Holds the request alive through the reports, since dropping the connection can release its
    // last other owner.
    auto self = shared_from_this();
    m_done = true;
    m_connection.reset();
    // Blocks go once used: one that holds its request must not keep it forever.
    auto block = std::move(m_completion);
    m_completion = nullptr;
    m_failed = nullptr;
    // The delegate is told before the block runs.
    if (auto delegate = m_delegate.lock()) delegate->requestFinished(*this);
    if (block) block(*this);
}

void HttpRequest::failed(const HttpError& error) {
    auto self = shared_from_this();
    m_done = true;
    // The error is stored before reporting, so the delegate and the block can read error().
    m_error = error;
    m_connection.reset();
    auto block = std::move(m_failed);
    m_completion = nullptr;
    m_failed = nullptr;
    if (auto delegate = m_delegate.lock()) delegate->requestFailed(*this);
    if (block) block(*this);
}

} // namespace pf
