#include "platform/services/WeiboClient.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/services/UrlQuery.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

namespace pf {

namespace {

using WeiboClients = std::vector<std::weak_ptr<WeiboClient>>;

WeiboClients& weiboClients() {
    return *Environment::current().shared<WeiboClients>("services.weiboClients",
                                                        [] { return std::make_shared<WeiboClients>(); });
}

// The configured base address and the relative path, one "/" between them.
std::string weiboURL(const std::string& path) {
    std::string base = Config::text("weibo.apiBase");
    while (!base.empty() && base.back() == '/') base.pop_back();
    size_t start = 0;
    while (start < path.size() && path[start] == '/') ++start;
    return base + "/" + path.substr(start);
}

Value weiboParametersForRecord(const WeiboParameters& parameters) {
    Value out = Value::object();
    for (const WeiboParameter& p : parameters) {
        if (p.picture) {
            out[p.name] = "<picture>";
        } else {
            out[p.name] = p.value;
        }
    }
    return out;
}

} // namespace

std::shared_ptr<WeiboClient> WeiboClient::create(std::string appKey, std::string appSecret, std::string redirectURI,
                                                 std::weak_ptr<WeiboClientDelegate> delegate) {
    auto client = std::make_shared<WeiboClient>(Token{}, std::move(appKey), std::move(appSecret),
                                                std::move(redirectURI), std::move(delegate));
    weiboClients().push_back(client);
    return client;
}

std::vector<std::shared_ptr<WeiboClient>> WeiboClient::clients() {
    std::vector<std::shared_ptr<WeiboClient>> out;
    for (const auto& weak : weiboClients())
        if (auto client = weak.lock()) out.push_back(std::move(client));
    return out;
}

WeiboClient::WeiboClient(Token, std::string appKey, std::string appSecret, std::string redirectURI,
                         std::weak_ptr<WeiboClientDelegate> delegate)
    : m_appKey(std::move(appKey)), m_appSecret(std::move(appSecret)), m_redirectURI(std::move(redirectURI)),
      m_delegate(std::move(delegate)) {}

bool WeiboClient::isLoggedIn() const { return !m_userID.empty() && !m_accessToken.empty() && m_expirationDate; }

bool WeiboClient::isAuthValid() const { return isLoggedIn() && *m_expirationDate > Environment::current().now(); }

void WeiboClient::later(std::function<void(WeiboClientDelegate&, WeiboClient&)> call) {
    Environment::current().runLoop().post([self = weak_from_this(), call = std::move(call)] {
        auto client = self.lock();
        if (!client) return;
        if (auto d = client->m_delegate.lock()) call(*d, *client);
    });
}

void WeiboClient::logIn() {
    m_calls.push_back({"logIn", nullptr});
    if (isAuthValid()) {
        later([](WeiboClientDelegate& d, WeiboClient& c) { d.weiboDidLogIn(c); });
        return;
    }
    m_userID.clear();
    m_accessToken.clear();
    m_expirationDate.reset();
    m_loggingIn = true;
}

void WeiboClient::logOut() {
    m_calls.push_back({"logOut", nullptr});
    m_userID.clear();
    m_accessToken.clear();
    m_expirationDate.reset();
    m_loggingIn = false;
    auto self = shared_from_this();
    if (auto d = m_delegate.lock()) d->weiboDidLogOut(*this);
}

bool WeiboClient::handleOpenURL(const std::string& url) {
    m_calls.push_back({"handleOpenURL", {{"url", url}}});
    if (urlScheme(url) != asciiLower("sinaweibosso." + m_appKey)) return false;
    devLog("microblog: the microblog application returned");
    const UrlQuery query = UrlQuery::parse(url);
    if (query.has("sso_error_user_cancelled")) {
        cancelLogin();
    } else if (query.has("access_token") && query.has("uid")) {
        const std::string text = query.value("expires_in");
        double seconds = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (ec != std::errc() || end != text.data() + text.size()) seconds = 0;
        completeLogin(query.value("uid"), query.value("access_token"), Environment::current().now() + seconds);
    } else {
        failLogin(query.has("error") ? query.value("error") : "the microblog application returned no login");
    }
    return true;
}

std::shared_ptr<WeiboRequest> WeiboClient::requestWithURL(const std::string& path, WeiboParameters parameters,
                                                          const std::string& httpMethod,
                                                          std::weak_ptr<WeiboRequestDelegate> delegate) {
    m_calls.push_back(
        {"requestWithURL",
         {{"path", path}, {"httpMethod", httpMethod}, {"parameters", weiboParametersForRecord(parameters)}}});
    if (!isAuthValid()) {
        devLog("microblog: no valid login, " + path + " is not sent");
        const WeiboError error{WeiboError::TokenInvalid, "no valid login"};
        later([error](WeiboClientDelegate& d, WeiboClient& c) { d.weiboAccessTokenInvalidOrExpired(c, error); });
        Environment::current().runLoop().post([delegate = std::move(delegate), error] {
            if (auto d = delegate.lock()) d->weiboRequestDidFail(nullptr, error);
        });
        return nullptr;
    }
    auto request = WeiboRequest::create(weiboURL(path), httpMethod, std::move(parameters), std::move(delegate));
    m_running.push_back(request);
    request->start(m_accessToken, [self = weak_from_this()](WeiboRequest& ended) {
        auto client = self.lock();
        if (!client) return;
        auto& running = client->m_running;
        running.erase(std::remove_if(running.begin(), running.end(), [&](const auto& r) { return r.get() == &ended; }),
                      running.end());
    });
    return request;
}

bool WeiboClient::endLogin() {
    if (!m_loggingIn) return false;
    m_loggingIn = false;
    return true;
}

bool WeiboClient::completeLogin(const std::string& userID, const std::string& accessToken, double expirationDate) {
    if (!endLogin()) return false;
    m_userID = userID;
    m_accessToken = accessToken;
    m_expirationDate = expirationDate;
    later([](WeiboClientDelegate& d, WeiboClient& c) { d.weiboDidLogIn(c); });
    return true;
}

bool WeiboClient::failLogin(const std::string& reason) {
    if (!endLogin()) return false;
    const WeiboError error{0, reason};
    later([error](WeiboClientDelegate& d, WeiboClient& c) { d.weiboLogInDidFail(c, error); });
    return true;
}

bool WeiboClient::cancelLogin() {
    if (!endLogin()) return false;
    later([](WeiboClientDelegate& d, WeiboClient& c) { d.weiboLogInDidCancel(c); });
    return true;
}

} // namespace pf
