#pragma once
// One request of the microblog client: a relative path with parameters, GET or POST, sent
// over HTTP to the microblog service's base address with the access token added (to the
// query of a GET, to the form of a POST; a POST with a picture goes as multipart, the
// picture in its own part). A reply that is a JSON object or array reaches the delegate as
// finished with its value, whatever the status (error replies carry "error_code"); a
// failed transfer or a reply that is no JSON fails. Exactly one of the two, on the loop.
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pf {

class HttpRequest;
class WeiboRequest;

struct WeiboParameter {
    WeiboParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    // A picture, sent as a file part.
    WeiboParameter(std::string n, ImagePtr p) : name(std::move(n)), picture(std::move(p)) {}

    std::string name;
    std::string value;
    ImagePtr picture;
};
using WeiboParameters = std::vector<WeiboParameter>;

struct WeiboError {
    // The transfer library's code (HttpError), or one of these.
    static constexpr int NotJSON = -1;
    static constexpr int TokenInvalid = -2;
    int code = 0;
    std::string message;
};

class WeiboRequestDelegate {
public:
    virtual ~WeiboRequestDelegate() = default;
    virtual void weiboRequestDidFinish(WeiboRequest& request, const Value& result) {}
    // request is null when nothing was sent (no valid login).
    virtual void weiboRequestDidFail(WeiboRequest* request, const WeiboError& error) {}
};

class WeiboRequest : public HttpRequestDelegate, public std::enable_shared_from_this<WeiboRequest> {
    struct Token {
        explicit Token() = default;
    };

public:
    // url: the base address joined with the relative path, without query.
    static std::shared_ptr<WeiboRequest> create(std::string url, std::string httpMethod, WeiboParameters parameters,
                                                std::weak_ptr<WeiboRequestDelegate> delegate);
    WeiboRequest(Token, std::string url, std::string httpMethod, WeiboParameters parameters,
                 std::weak_ptr<WeiboRequestDelegate> delegate);
    ~WeiboRequest() override;

    const std::string& url() const { return m_url; }
    const std::string& httpMethod() const { return m_method; }
    const WeiboParameters& parameters() const { return m_parameters; }
    // The text value of a parameter; "" when absent.
    std::string parameter(const std::string& name) const;
    bool isFinished() const { return m_done; }

    // Sends it with the token; ended runs once after the delegate heard the outcome.
    void start(const std::string& accessToken, std::function<void(WeiboRequest&)> ended);
    // Nothing is reported afterwards.
    void cancel();

    void requestFinished(HttpRequest& request) override;
    void requestFailed(HttpRequest& request) override;

private:
    void end(const Value* result, const WeiboError& error);

    std::string m_url;
    std::string m_method;
    WeiboParameters m_parameters;
    std::weak_ptr<WeiboRequestDelegate> m_delegate;
    std::shared_ptr<HttpRequest> m_http;
    std::function<void(WeiboRequest&)> m_ended;
    bool m_done = false;
};

} // namespace pf
