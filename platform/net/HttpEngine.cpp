#include "platform/net/HttpEngine.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Text.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/HttpConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pf {

namespace {

// A time-out that is no positive number means the platform's default, never "no limit".
double effectiveTimeout(double timeout) { return std::isfinite(timeout) && timeout > 0 ? timeout : 60.0; }

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool safeHeaderPart(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

// The header lines as curl takes them: "Name: value" with the value exactly as given, and
// "Name;" for an empty value (curl would drop "Name:"). Lines that could split the request
// are left out.
CurlHeaderList headerList(const HttpHeaders& headers) {
    CurlHeaderList list;
    auto append = [&list](const std::string& line) {
        // A failed append leaves the list as it was.
        if (curl_slist* longer = curl_slist_append(list.get(), line.c_str())) {
            (void)list.release();
            list.reset(longer);
        }
    };
    for (const auto& [name, value] : headers) {
        if (name.empty() || name.find_first_of(":; \t") != std::string::npos || !safeHeaderPart(name) ||
            !safeHeaderPart(value)) {
            continue;
        }
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    // No "Expect: 100-continue" round trip before a body.
    append("Expect:");
    return list;
}

// Options every transfer shares. The request (and so its body) must outlive the handle.
void configure(CURL* curl, const UrlRequest& request, curl_slist* headers) {
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    // Decode every encoding curl knows. A caller's own Accept-Encoding header replaces the
    // one sent; decoding stays on.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        // Connections are reused, and curl sends a request again on a new one when a reused
        // connection closes before any reply: only safe for a request sent twice to no effect.
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        if (request.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method == "POST" || !request.body.empty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        }
    }
}

// The body of a blocking transfer and its cap.
struct BoundedBody {
    std::string bytes;
    size_t max = kDefaultMaxReplyBytes;
};

size_t appendTo(char* data, size_t size, size_t count, void* user) {
    auto& body = *static_cast<BoundedBody*>(user);
    const size_t n = size * count;
    if (n > body.max - body.bytes.size()) return 0; // the transfer fails at once
    body.bytes.append(data, n);
    return n;
}

std::string trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// A Content-Length value; 0 for one that is no plain decimal number, the largest size for
// one too long to hold.
size_t declaredLength(std::string_view value) {
    if (value.empty()) return 0;
    size_t length = 0;
    for (char ch : value) {
        if (ch < '0' || ch > '9') return 0;
        const size_t digit = static_cast<size_t>(ch - '0');
        if (length > (SIZE_MAX - digit) / 10) return SIZE_MAX;
        length = length * 10 + digit;
    }
    return length;
}

bool curlTimerDue(CURLM* multi) {
    long ms = -1;
    return curl_multi_timeout(multi, &ms) != CURLM_OK || ms == 0;
}

// Whether a perform would find anything to do: one socket poll over every transfer, where a
// perform would look at each transfer's socket in turn and find most of them quiet.
bool curlHasWork(CURLM* multi) {
    if (curlTimerDue(multi)) return true;
    int ready = 0;
    return curl_multi_wait(multi, nullptr, 0, 0, &ready) != CURLM_OK || ready > 0;
}

constexpr int kTimedOut = CURLE_OPERATION_TIMEDOUT;
static_assert(kNotConnected == CURLE_COULDNT_CONNECT);
static_assert(kReplyTooLarge == CURLE_FILESIZE_EXCEEDED);

} // namespace

std::string headerValue(const HttpHeaders& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringASCIICase(key, name)) return value;
    }
    return {};
}

// ---- engine ----

std::shared_ptr<HttpEngine> HttpEngine::create() { return std::make_shared<HttpEngine>(Token{}); }

std::shared_ptr<HttpEngine> HttpEngine::current() { return Environment::current().service<HttpEngine>(); }

void HttpEngine::MultiCleanup::operator()(void* multi) const { curl_multi_cleanup(multi); }

HttpEngine::HttpEngine(Token) {
    globalInit();
    m_multi.reset(curl_multi_init());
    m_loop = &Environment::current().runLoop();
    m_loop->addSource(this);
}

HttpEngine::~HttpEngine() {
    if (Environment::exists() && &Environment::current().runLoop() == m_loop) m_loop->removeSource(this);
    // Whatever still runs ends silently; what the connections kept alive goes last.
    std::vector<std::shared_ptr<void>> retained;
    auto running = std::move(m_running);
    m_running.clear();
    for (auto& [easy, connection] : running) retained.push_back(end(*connection));
    running.clear();
    retained.clear();
}

size_t HttpEngine::onHeader(char* data, size_t size, size_t count, void* user) {
    auto& c = *static_cast<HttpConnection*>(user);
    std::string_view line(data, size * count);
    c.m_progress = true;
    if (line.rfind("HTTP/", 0) == 0) {
        c.m_responseHeaders.clear();
        c.m_declaredLength = 0;
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        auto& [name, value] =
            c.m_responseHeaders.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        if (equalsIgnoringASCIICase(name, "Content-Length")) c.m_declaredLength = declaredLength(value);
    }
    return size * count;
}

size_t HttpEngine::onBody(char* data, size_t size, size_t count, void* user) {
    auto& c = *static_cast<HttpConnection*>(user);
    const size_t n = size * count;
    c.m_progress = true;
    // Counted after decoding, so a small compressed reply cannot grow past the cap in memory.
    if (n > c.m_request.maxBodyBytes - c.m_received) {
        c.m_tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    // The body in one block from the start, as long as the server says, within the cap: a
    // lying length costs no more than the cap, and a longer body still grows past it.
    if (c.m_received == 0 && c.m_declaredLength > 0)
        c.m_pending.reserve(std::min(c.m_declaredLength, c.m_request.maxBodyBytes));
    c.m_received += n;
    c.m_pending.append(data, n);
    return n;
}

void HttpEngine::begin(const std::shared_ptr<HttpConnection>& connection) {
    auto& c = *connection;
    c.m_engine = weak_from_this();
    c.m_running = true;
    if (!Reachability::shared().isReachable()) {
        // Network off: the server is not contacted.
        failLater(connection, HttpError{kNotConnected, "The Internet connection appears to be offline."});
        return;
    }
    CurlHeaderList headers = headerList(c.m_request.headers);
    CurlEasy curl(curl_easy_init());
    if (curl) {
        configure(curl.get(), c.m_request, headers.get());
        curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &HttpEngine::onHeader);
        curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &c);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &HttpEngine::onBody);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &c);
        curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, c.m_errorBuffer);
    }
    auto transfer = std::make_unique<CurlTransfer>(m_multi.get(), std::move(curl), std::move(headers));
    if (!transfer->attached()) {
        failLater(connection, HttpError{CURLE_FAILED_INIT, "The transfer could not be started."});
        return;
    }
    m_running.emplace(transfer->easy(), connection);
    c.m_transfer = std::move(transfer);
    std::weak_ptr<HttpConnection> weak = connection;
    std::weak_ptr<HttpEngine> engine = weak_from_this();
    c.m_timeoutTimer = m_loop->after(effectiveTimeout(c.m_request.timeout), [weak, engine] {
        auto e = engine.lock();
        auto conn = weak.lock();
        if (e && conn && conn->m_running) e->timeOut(conn);
    });
}

void HttpEngine::failLater(const std::shared_ptr<HttpConnection>& connection, HttpError error) {
    m_loop->post([connection, error = std::move(error), engine = weak_from_this()] {
        auto e = engine.lock();
        if (!e || !connection->m_running) return;
        auto delegate = connection->m_delegate.lock();
        auto retained = e->end(*connection);
        if (delegate) delegate->didFail(*connection, error);
    });
}

std::shared_ptr<void> HttpEngine::end(HttpConnection& c) {
    if (!c.m_running) return std::move(c.m_retained);
    c.m_running = false;
    if (c.m_transfer) {
        m_running.erase(c.m_transfer->easy()); // the caller holds the connection
        c.m_transfer.reset();
    }
    if (c.m_timeoutTimer) c.m_timeoutTimer->invalidate();
    c.m_timeoutTimer.reset();
    c.m_pending.clear();
    return std::move(c.m_retained);
}

void HttpEngine::restartTimer(HttpConnection& c) {
    // The time-out counts seconds without news, as the platform's does.
    if (c.m_timeoutTimer) c.m_timeoutTimer->setFireDate(m_loop->now() + effectiveTimeout(c.m_request.timeout));
    c.m_progress = false;
}

// The status and headers, once per transfer; false when the delegate cancelled it.
bool HttpEngine::tellResponse(HttpConnection& c, HttpConnectionDelegate& delegate) {
    if (c.m_responseDelivered) return true;
    c.m_responseDelivered = true;
    long status = 0;
    if (c.m_transfer) curl_easy_getinfo(c.m_transfer->easy(), CURLINFO_RESPONSE_CODE, &status);
    c.m_status = status;
    delegate.didReceiveResponse(c, status, c.m_responseHeaders);
    return c.m_running;
}

// Response and data that arrived, in order. A delegate that is gone drops the transfer.
void HttpEngine::deliver(const std::shared_ptr<HttpConnection>& connection) {
    auto& c = *connection;
    if (!c.m_running) return;
    if (c.m_progress) restartTimer(c);
    if (c.m_pending.empty()) return;
    auto delegate = c.m_delegate.lock();
    if (!delegate) {
        auto retained = end(c);
        return;
    }
    if (!tellResponse(c, *delegate)) return;
    std::string data = std::move(c.m_pending);
    c.m_pending.clear();
    delegate->didReceiveBuffer(c, std::move(data));
}

void HttpEngine::finish(const std::shared_ptr<HttpConnection>& connection, int code) {
    auto& c = *connection;
    if (code == CURLE_OK) {
        deliver(connection);
        if (!c.m_running) return;
        auto delegate = c.m_delegate.lock();
        if (delegate && !tellResponse(c, *delegate)) return;
        auto retained = end(c);
        if (delegate) delegate->didFinishLoading(c);
        return;
    }
    HttpError error;
    error.code = code;
    error.message = c.m_errorBuffer[0] ? std::string(c.m_errorBuffer) : curl_easy_strerror(static_cast<CURLcode>(code));
    error.timedOut = code == kTimedOut;
    if (c.m_tooLarge) {
        error.code = kReplyTooLarge;
        error.message = "The reply is larger than " + std::to_string(c.m_request.maxBodyBytes) + " bytes.";
    }
    auto delegate = c.m_delegate.lock();
    auto retained = end(c);
    if (delegate) delegate->didFail(c, error);
}

void HttpEngine::timeOut(const std::shared_ptr<HttpConnection>& connection) {
    auto& c = *connection;
    auto delegate = c.m_delegate.lock();
    auto retained = end(c);
    if (delegate) delegate->didFail(c, HttpError{kTimedOut, "The request timed out.", true});
}

void HttpEngine::poll(double maxWait) {
    if (m_running.empty()) return;
    CURLM* multi = m_multi.get();
    bool due = curlHasWork(multi);
    for (int round = 0; round < 2 && !m_running.empty(); ++round) {
        bool news = false;
        if (due) {
            int still = 0;
            curl_multi_perform(multi, &still);

            std::vector<std::pair<std::shared_ptr<HttpConnection>, int>> done;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = m_running.find(msg->easy_handle);
                if (it != m_running.end()) done.emplace_back(it->second, msg->data.result);
            }
            std::vector<std::shared_ptr<HttpConnection>> active;
            active.reserve(m_running.size());
            news = !done.empty();
            for (auto& [handle, connection] : m_running) {
                if (!connection->m_pending.empty()) news = true;
                active.push_back(connection);
            }
            // Delegates may cancel or start transfers while being told: work on copies.
            for (auto& connection : active) deliver(connection);
            for (auto& [connection, code] : done) {
                if (connection->m_running) finish(connection, code);
            }
        }
        if (news || round == 1 || maxWait <= 0 || m_running.empty()) break;
        // The loop's own wake-ups end the wait too; the one that was read is emptied.
        const std::vector<int> wake = m_loop->wakeDescriptors();
        std::vector<curl_waitfd> extra;
        for (int fd : wake) extra.push_back({fd, CURL_WAIT_POLLIN, 0});
        const int ms = static_cast<int>(std::min(std::ceil(maxWait * 1000), 1e9)); // a sub-millisecond wait still waits
        int ready = 0;
        curl_multi_poll(multi, extra.data(), static_cast<unsigned>(extra.size()), ms, &ready);
        for (const auto& fd : extra) {
            if (fd.revents) --ready;
        }
        if (!extra.empty() && (extra[0].revents & CURL_WAIT_POLLIN)) m_loop->waitForWake(0);
        due = ready > 0 || curlTimerDue(multi);
    }
}

std::optional<std::string> HttpEngine::sendSynchronous(const UrlRequest& request, long* status) {
    globalInit();
    if (status) *status = 0;
    // The header list is declared first so that it outlives the easy handle.
    CurlHeaderList headers = headerList(request.headers);
    CurlEasy curl(curl_easy_init());
    if (!curl) return std::nullopt;
    configure(curl.get(), request, headers.get());
    BoundedBody body;
    body.max = request.maxBodyBytes;
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &appendTo);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(effectiveTimeout(request.timeout) * 1000));
    CURLcode code = curl_easy_perform(curl.get());
    long responseCode = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &responseCode);
    if (code != CURLE_OK) return std::nullopt;
    if (status) *status = responseCode;
    return std::move(body.bytes);
}

} // namespace pf
