#include "account/QBSinaWeiboManager.h"

#include "data/WDUserManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kUserShowPath = "users/show.json";
constexpr const char* kUpdatePath = "statuses/update.json";
constexpr const char* kUploadPath = "statuses/upload.json";
constexpr size_t kStatusBytes = 279;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Drops the last UTF-16 code unit's worth of text: one whole character.
void dropLastCharacter(std::string& text) {
    size_t at = text.size();
    while (at > 0) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
    }
    text.erase(at);
}

} // namespace

std::shared_ptr<QBSinaWeiboManager> QBSinaWeiboManager::shareSinaWeiboManager() {
    return pf::Environment::current().service<QBSinaWeiboManager>();
}

std::shared_ptr<QBSinaWeiboManager> QBSinaWeiboManager::create() {
    auto manager = std::make_shared<QBSinaWeiboManager>(Token{});
    manager->m_weibo = pf::WeiboClient::create(pf::Config::text("weibo.appKey"), pf::Config::text("weibo.appSecret"),
                                               "", std::weak_ptr<pf::WeiboClientDelegate>(manager));
    const pf::Value stored = WDUserManager::sinaWeiboAuthData();
    if (pf::isObject(stored)) {
        manager->m_weibo->setAccessToken(pf::textAt(stored, "AccessTokenKey"));
        manager->m_weibo->setUserID(pf::textAt(stored, "UserIDKey"));
        if (pf::has(stored, "ExpirationDateKey"))
            manager->m_weibo->setExpirationDate(pf::numberAt(stored, "ExpirationDateKey"));
    }
    return manager;
}

std::vector<std::string> QBSinaWeiboManager::schemes() {
    const std::string key = pf::asciiLower(pf::Config::text("weibo.appKey"));
    if (key.empty()) return {};
    return {"wb" + key, "sinaweibosso." + key};
}

bool QBSinaWeiboManager::isOwnURL(const std::string& url) {
    const std::string scheme = pf::urlScheme(url);
    const auto own = schemes();
    return !scheme.empty() && std::find(own.begin(), own.end(), scheme) != own.end();
}

// The client takes its single-sign-on returns; the "wb" form is the manager's own too.
bool QBSinaWeiboManager::handleOpenURL(const std::string& url) {
    const bool taken = m_weibo && m_weibo->handleOpenURL(url);
    return taken || isOwnURL(url);
}

void QBSinaWeiboManager::login() {
    if (m_weibo) m_weibo->logIn();
}

std::string QBSinaWeiboManager::shortenedText(const std::string& text, const std::string& url) {
    const size_t linkBytes = pf::gb18030Length(url);
    const size_t room = linkBytes >= kStatusBytes ? 0 : kStatusBytes - linkBytes;
    std::string status = text;
    while (!status.empty() && pf::gb18030Length(status) > room) dropLastCharacter(status);
    return status;
}

void QBSinaWeiboManager::shareText(const std::string& text, const std::string& url) {
    if (!m_weibo) return;
    const std::string status = shortenedText(text, url) + " " + url;
    auto request = m_weibo->requestWithURL(kUpdatePath, {{"status", status}}, "POST",
                                           std::weak_ptr<pf::WeiboRequestDelegate>(shared_from_this()));
    (void)request; // the client keeps it running and reports to this manager
}

void QBSinaWeiboManager::weiboDidLogIn(pf::WeiboClient& client) {
    pf::Value auth = pf::Value::object();
    auth["AccessTokenKey"] = client.accessToken();
    auth["ExpirationDateKey"] = client.expirationDate().value_or(0);
    auth["UserIDKey"] = client.userID();
    WDUserManager::storeSinaWeiboAuthData(auth);
    WDUserManager::setUserSinaWeiboID(client.userID());
    WDUserManager::setUserSinaWeiboToken(client.accessToken());
    if (auto d = m_delegate.lock()) d->sinaweiboLoginSuccess();
    pf::NotificationCenter::defaultCenter().post(kLoginSuccessNotification);
    auto request = client.requestWithURL(kUserShowPath, {{"uid", client.userID()}}, "GET",
                                         std::weak_ptr<pf::WeiboRequestDelegate>(shared_from_this()));
    (void)request; // reported to this manager
}

void QBSinaWeiboManager::weiboDidLogOut(pf::WeiboClient&) {
    WDUserManager::removeSinaWeiboAuthData();
    if (auto d = m_delegate.lock()) d->sinaweiboLogOutSuccess();
}

void QBSinaWeiboManager::weiboLogInDidCancel(pf::WeiboClient&) {
    if (auto d = m_delegate.lock()) d->sinaweiboLoginCancel();
}

void QBSinaWeiboManager::weiboLogInDidFail(pf::WeiboClient&, const pf::WeiboError&) { loginFailed(); }

void QBSinaWeiboManager::weiboAccessTokenInvalidOrExpired(pf::WeiboClient&, const pf::WeiboError&) { loginFailed(); }

void QBSinaWeiboManager::loginFailed() {
    if (auto d = m_delegate.lock()) d->sinaweiboLoginFailed();
    pf::NotificationCenter::defaultCenter().post(kLoginFailedNotification);
}

void QBSinaWeiboManager::weiboRequestDidFinish(pf::WeiboRequest& request, const pf::Value& result) {
    const bool failed = pf::has(result, "error_code");
    const std::string& url = request.url();
    if (endsWith(url, kUserShowPath)) userNameEnded(failed ? nullptr : &result);
    else if (endsWith(url, kUpdatePath) || endsWith(url, kUploadPath)) shareEnded(!failed);
}

void QBSinaWeiboManager::weiboRequestDidFail(pf::WeiboRequest* request, const pf::WeiboError&) {
    const std::string url = request ? request->url() : std::string();
    if (endsWith(url, kUserShowPath) && !url.empty()) userNameEnded(nullptr);
    else if (!url.empty() && (endsWith(url, kUpdatePath) || endsWith(url, kUploadPath))) shareEnded(false);
    else pf::devLog("request.url unknow");
}

void QBSinaWeiboManager::shareEnded(bool succeeded) {
    if (auto d = m_delegate.lock()) {
        if (succeeded) d->sinaweiboShareSuccess();
        else d->sinaweiboShareFailed();
    }
    pf::NotificationCenter::defaultCenter().post(succeeded ? kShareSuccessNotification : kShareFailedNotification);
}

void QBSinaWeiboManager::userNameEnded(const pf::Value* user) {
    if (!user) {
        pf::NotificationCenter::defaultCenter().post(kUserNameFailedNotification);
        return;
    }
    pf::Notification n;
    n.name = kUserNameSuccessNotification;
    n.object = *user;
    pf::NotificationCenter::defaultCenter().post(n);
}
