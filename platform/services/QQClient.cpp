/*
 * Stands in for the QQ login and share client: each call is recorded, and the outcome of a login
 * or user-info request is fed in later by completeLogin, cancelLogin, failLogin, failForNetwork or
 * answerUserInfo. authorize opens one login at a time, and endLogin lets only one of those
 * outcomes close it. Delegate callbacks go through later, so they run on a later turn of the run
 * loop and are dropped if the delegate is gone by then. Created clients are listed weakly in a
 * registry shared across the environment.
 */
#include "platform/services/QQClient.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace pf {

namespace {

using QQClients = std::vector<std::weak_ptr<QQClient>>;

QQClients& qqClients() {
    // Shared per environment under one key and made on first use, so every client created in the
    // same environment lands in the same list.
    return *Environment::current().shared<QQClients>("services.qqClients",
                                                     [] { return std::make_shared<QQClients>(); });
}

} // namespace

std::shared_ptr<QQClient> QQClient::create(std::string appId, std::weak_ptr<QQClientDelegate> delegate) {
    auto client = std::make_shared<QQClient>(Token{}, std::move(appId), std::move(delegate));
    qqClients().push_back(client);
    return client;
}

std::vector<std::shared_ptr<QQClient>> QQClient::clients() {
    std::vector<std::shared_ptr<QQClient>> out;
    // Entries are weak, so clients that are gone are skipped and the registry never keeps a client
    // alive.
    for (const auto& weak : qqClients())
        if (auto client = weak.lock()) out.push_back(std::move(client));
    return out;
}

QQClient::QQClient(Token, std::string appId, std::weak_ptr<QQClientDelegate> delegate)
    : m_appId(std::move(appId)), m_delegate(std::move(delegate)) {}

void QQClient::later(std::weak_ptr<QQClientDelegate> delegate, std::function<void(QQClientDelegate&)> call) {
    Environment::current().runLoop().post([delegate = std::move(delegate), call = std::move(call)] {
        if (auto d = delegate.lock()) call(*d);
    });
}

bool QQClient::authorize(const std::vector<std::string>& permissions, const std::string& localAppId, bool inSafari) {
    m_calls.push_back(
        {"authorize", {{"permissions", permissions}, {"localAppId", localAppId}, {"inSafari", inSafari}}});
    // A second authorize while one is open returns false but is still recorded.
    if (m_authorizing) return false;
    m_authorizing = true;
    return true;
}

bool QQClient::isSessionValid() const {
    // Valid only with a token, an open id and an expiration strictly after now; an expiration
    // equal to now counts as expired.
    return !m_accessToken.empty() && !m_openId.empty() && m_expirationDate &&
           *m_expirationDate > Environment::current().now();
}

bool QQClient::getUserInfo() {
    m_calls.push_back({"getUserInfo", nullptr});
    // Only a valid session adds a pending request for answerUserInfo to consume.
    if (!isSessionValid()) return false;
    ++m_userInfoRequests;
    return true;
}

void QQClient::logout(std::weak_ptr<QQClientDelegate> delegate) {
    m_calls.push_back({"logout", nullptr});
    m_accessToken.clear();
    m_openId.clear();
    m_expirationDate.reset();
    // Notifies the delegate passed in, not the stored one; the session is already cleared when the
    // callback runs.
    later(std::move(delegate), [](QQClientDelegate& d) { d.qqDidLogout(); });
}

bool QQClient::handleOpenURL(const std::string& url) {
    m_calls.push_back({"handleOpenURL", {{"url", url}}});
    // For appId "12345" the scheme must equal "tencent12345"; the expected side is lower-cased.
    const bool ours = urlScheme(url) == asciiLower("tencent" + m_appId);
    if (ours) devLog("QQ: the QQ application returned");
    return ours;
}

int QQClient::sendMessage(const QQLinkMessage& message, QQShareTarget target) {
    m_calls.push_back({"sendMessage",
                       {{"url", message.url},
                        {"title", message.title},
                        {"description", message.description},
                        {"previewBytes", message.previewData.size()},
                        {"target", target == QQShareTarget::Friends ? "friends" : "qzone"},
                        {"result", m_sendResult}}});
    m_sent.push_back({message, target});
    return m_sendResult;
}

bool QQClient::endLogin() {
    if (!m_authorizing) return false;
    m_authorizing = false;
    return true;
}

bool QQClient::completeLogin(const std::string& accessToken, const std::string& openId, double expirationDate) {
    if (!endLogin()) return false;
    // The session is stored before the callback is posted, so qqDidLogin sees it.
    m_accessToken = accessToken;
    m_openId = openId;
    m_expirationDate = expirationDate;
    later(m_delegate, [](QQClientDelegate& d) { d.qqDidLogin(); });
    return true;
}

bool QQClient::cancelLogin() {
    if (!endLogin()) return false;
    later(m_delegate, [](QQClientDelegate& d) { d.qqDidNotLogin(true); });
    return true;
}

bool QQClient::failLogin() {
    if (!endLogin()) return false;
    later(m_delegate, [](QQClientDelegate& d) { d.qqDidNotLogin(false); });
    return true;
}

bool QQClient::failForNetwork() {
    if (!endLogin()) return false;
    later(m_delegate, [](QQClientDelegate& d) { d.qqDidNotNetWork(); });
    return true;
}

bool QQClient::answerUserInfo(const Value& userInfo) {
    if (m_userInfoRequests == 0) return false;
    --m_userInfoRequests;
    later(m_delegate, [userInfo](QQClientDelegate& d) { d.qqDidGetUserInfo(userInfo); });
    return true;
}

} // namespace pf
