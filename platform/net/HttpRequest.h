#pragma once
// The HTTP client's request object used by screens: a GET, a URL-encoded form POST or a
// multipart upload, with a tag, user info, a delegate it does not own and optional blocks.
// Exactly one of finished / failed is reported; after cancel() nothing is. The engine keeps a
// started request alive until it ends.
#include "platform/foundation/Value.h"
#include "platform/net/HttpConnectionDelegate.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/net/UrlRequest.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class HttpConnection;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<HttpRequest> requestWithURL(std::string url);
    HttpRequest(Token, std::string url);
    ~HttpRequest();

    const std::string& url() const { return m_url; }
    // "GET" by default, "POST" once a form field or file is added, unless set here.
    void setRequestMethod(std::string method);
    std::string requestMethod() const;
    void setTag(int64_t tag) { m_tag = tag; }
    int64_t tag() const { return m_tag; }
    void setUserInfo(Value info);
    const Value& userInfo() const;
    // Sets a header (replacing one of the same name); the value is sent exactly as given.
    void addRequestHeader(const std::string& name, const std::string& value);
    const HttpHeaders& requestHeaders() const { return m_headers; }
    // A raw body, sent as is (form fields and files take precedence).
    void setPostBody(std::string body) { m_postBody = std::move(body); }
    // A form field: the body is URL-encoded fields unless a file part makes it multipart.
    void setPostValue(const std::string& key, const std::string& value);
    // A file part: the body becomes multipart/form-data.
    void addData(std::string bytes, std::string fileName, std::string contentType, std::string key);
    // Seconds without news before the request fails; 10 by default.
    void setTimeOutSeconds(double seconds) { m_timeout = seconds; }
    double timeOutSeconds() const { return m_timeout; }
    // The longest body accepted, counted after decoding; a longer reply fails.
    void setMaxResponseBytes(size_t bytes) { m_maxResponseBytes = bytes; }
    size_t maxResponseBytes() const { return m_maxResponseBytes; }

    void setDelegate(std::weak_ptr<HttpRequestDelegate> delegate) { m_delegate = std::move(delegate); }
    // Blocks run after the delegate's operation; capture the owner weakly.
    void setCompletionBlock(std::function<void(HttpRequest&)> block) { m_completion = std::move(block); }
    void setFailedBlock(std::function<void(HttpRequest&)> block) { m_failed = std::move(block); }

    void startAsynchronous();
    void cancel();
    bool isFinished() const { return m_done; }

    std::string responseString() const { return m_responseData; }
    const std::string& responseData() const { return m_responseData; }
    // The body moved out, for a block that is its last reader.
    std::string takeResponseData() { return std::move(m_responseData); }
    int responseStatusCode() const { return m_status; }
    const HttpHeaders& responseHeaders() const { return m_responseHeaders; }
    // Set when the request failed.
    const std::optional<HttpError>& error() const { return m_error; }

    // The request as it goes on the wire (method, headers, body).
    UrlRequest buildRequest() const;

private:
    class Listener;
    struct FilePart {
        std::string bytes, fileName, contentType, key;
    };
    void finished();
    void failed(const HttpError& error);

    std::string m_url;
    std::string m_method;
    int64_t m_tag = 0;
    std::unique_ptr<Value> m_userInfo;
    HttpHeaders m_headers;
    std::string m_postBody;
    std::vector<std::pair<std::string, std::string>> m_fields;
    std::vector<FilePart> m_files;
    double m_timeout = 10;
    size_t m_maxResponseBytes = kDefaultMaxReplyBytes;
    std::weak_ptr<HttpRequestDelegate> m_delegate;
    std::function<void(HttpRequest&)> m_completion;
    std::function<void(HttpRequest&)> m_failed;

    std::shared_ptr<Listener> m_listener;
    std::shared_ptr<HttpConnection> m_connection;
    std::string m_responseData;
    HttpHeaders m_responseHeaders;
    int m_status = 0;
    std::optional<HttpError> m_error;
    bool m_done = false;
};

} // namespace pf
