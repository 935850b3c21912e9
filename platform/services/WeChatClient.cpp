#include "platform/services/WeChatClient.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/UrlQuery.h"
#include "platform/ui/Geometry.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace pf {

std::shared_ptr<WeChatClient> WeChatClient::create() { return std::make_shared<WeChatClient>(Token{}); }

WeChatClient& WeChatClient::shared() { return *Environment::current().service<WeChatClient>(); }

bool WeChatClient::registerApp(const std::string& appId) {
    m_calls.push_back({"registerApp", {{"appId", appId}}});
    if (urlScheme(appId + "://") != asciiLower(appId)) return false;
    m_appId = appId;
    return true;
}

bool WeChatClient::sendAuthRequest(const std::string& scope, const std::string& state) {
    const bool sent = canSend();
    m_calls.push_back({"sendAuthRequest", {{"scope", scope}, {"state", state}, {"sent", sent}}});
    if (sent) m_waitingState = state;
    return sent;
}

bool WeChatClient::sendWebPage(const WeChatWebPage& page, WeChatScene scene) {
    const bool sent = canSend();
    Value thumbnail = nullptr;
    if (page.thumbnail) thumbnail = {page.thumbnail->size().width, page.thumbnail->size().height};
    m_calls.push_back({"sendWebPage",
                       {{"url", page.url},
                        {"title", page.title},
                        {"description", page.description},
                        {"thumbnail", thumbnail},
                        {"scene", static_cast<int>(scene)},
                        {"sent", sent}}});
    if (sent) m_sent.push_back({page, scene});
    return sent;
}

bool WeChatClient::handleOpenURL(const std::string& url, std::weak_ptr<WeChatClientDelegate> delegate) {
    m_calls.push_back({"handleOpenURL", {{"url", url}}});
    if (m_appId.empty() || urlScheme(url) != asciiLower(m_appId)) return false;
    devLog("WeChat: WeChat returned");
    const UrlQuery query = UrlQuery::parse(url);
    WeChatResponse response;
    if (query.host == "oauth") {
        m_waitingState.reset();
        response.kind = WeChatResponse::Kind::Authorization;
        response.code = query.value("code");
        response.state = query.value("state");
        if (response.code.empty()) response.errorCode = WeChatError::UserCancel;
    }
    if (query.has("errCode")) {
        const std::string text = query.value("errCode");
        int code = WeChatError::Common;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
        response.errorCode = ec == std::errc() && end == text.data() + text.size() ? code : WeChatError::Common;
    }
    Environment::current().runLoop().post([delegate = std::move(delegate), response] {
        if (auto d = delegate.lock()) d->weChatDidReceiveResponse(response);
    });
    return true;
}

std::string WeChatClient::authorizationURL(const std::string& code, const std::string& state) const {
    return m_appId + "://oauth?code=" + escapeComponent(code) + "&state=" + escapeComponent(state);
}

std::string WeChatClient::refusalURL(int errorCode) const {
    return m_appId + "://oauth?errCode=" + std::to_string(errorCode);
}

} // namespace pf
