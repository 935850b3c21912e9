#include "platform/services/WeiboRequest.h"

#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace pf {

std::shared_ptr<WeiboRequest> WeiboRequest::create(std::string url, std::string httpMethod, WeiboParameters parameters,
                                                   std::weak_ptr<WeiboRequestDelegate> delegate) {
    return std::make_shared<WeiboRequest>(Token{}, std::move(url), std::move(httpMethod), std::move(parameters),
                                          std::move(delegate));
}

WeiboRequest::WeiboRequest(Token, std::string url, std::string httpMethod, WeiboParameters parameters,
                           std::weak_ptr<WeiboRequestDelegate> delegate)
    : m_url(std::move(url)), m_method(asciiLower(httpMethod) == "post" ? "POST" : "GET"),
      m_parameters(std::move(parameters)), m_delegate(std::move(delegate)) {}

WeiboRequest::~WeiboRequest() {
    if (m_http && !m_done) m_http->cancel();
}

std::string WeiboRequest::parameter(const std::string& name) const {
    for (const WeiboParameter& p : m_parameters)
        if (p.name == name && !p.picture) return p.value;
    return {};
}

void WeiboRequest::start(const std::string& accessToken, std::function<void(WeiboRequest&)> ended) {
    m_ended = std::move(ended);
    if (m_method == "GET") {
        std::string url = m_url;
        char separator = url.find('?') == std::string::npos ? '?' : '&';
        for (const WeiboParameter& p : m_parameters) {
            if (p.picture) continue;
            url += separator + escapeComponent(p.name) + "=" + escapeComponent(p.value);
            separator = '&';
        }
        url += separator + std::string("access_token=") + escapeComponent(accessToken);
        m_http = HttpRequest::requestWithURL(std::move(url));
    } else {
        m_http = HttpRequest::requestWithURL(m_url);
        m_http->setRequestMethod("POST");
        for (const WeiboParameter& p : m_parameters) {
            if (!p.picture) {
                m_http->setPostValue(p.name, p.value);
                continue;
            }
            // A picture that cannot be encoded goes as an empty part: the service refuses it.
            m_http->addData(p.picture->pngData().value_or(""), "file", "image/png", p.name);
        }
        m_http->setPostValue("access_token", accessToken);
    }
    m_http->setDelegate(weak_from_this());
    m_http->startAsynchronous();
}

void WeiboRequest::cancel() {
    m_done = true;
    if (m_http) m_http->cancel();
}

void WeiboRequest::requestFinished(HttpRequest& request) {
    const std::optional<Value> result = parseJSON(request.responseString());
    if (result && (result->is_object() || result->is_array())) {
        end(&*result, {});
    } else {
        end(nullptr, {WeiboError::NotJSON,
                      "the reply is no JSON (status " + std::to_string(request.responseStatusCode()) + ")"});
    }
}

void WeiboRequest::requestFailed(HttpRequest& request) {
    WeiboError error{0, "the request failed"};
    if (request.error()) error = {request.error()->code, request.error()->message};
    end(nullptr, error);
}

void WeiboRequest::end(const Value* result, const WeiboError& error) {
    if (m_done) return;
    m_done = true;
    auto self = shared_from_this(); // the owner may let go of it while it is told
    if (auto d = m_delegate.lock()) {
        if (result) {
            d->weiboRequestDidFinish(*this, *result);
        } else {
            d->weiboRequestDidFail(this, error);
        }
    }
    if (auto ended = std::move(m_ended)) ended(*this);
}

} // namespace pf
