#include "account/WDShareManager.h"

#include "data/QBServer.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace {

constexpr const char* kQQAccessTokenKey = "QQAccessTokenKey";
constexpr const char* kQQExpirationDateKey = "QQExpirationDateKey";
constexpr const char* kQQOpenidKey = "QQOpenidKey";
constexpr const char* kWeiboAccessTokenKey = "AccessTokenKey";
constexpr const char* kWeiboExpirationDateKey = "ExpirationDateKey";
constexpr const char* kWeiboUserIDKey = "UserIDKey";

constexpr const char* kShareAlertTitle = "Error";
constexpr const char* kShareAlertButton = "取消";

// The alert message of a QQ send result; nullopt for results that show nothing.
std::optional<std::string> sendResultMessage(int result) {
    switch (result) {
    case pf::QQSendResult::Failed: return "发送失败";
    case pf::QQSendResult::QQNotInstalled: return "未安装手Q";
    case pf::QQSendResult::ApiNotSupported: return "API接口不支持";
    case pf::QQSendResult::MessageTypeInvalid:
    case pf::QQSendResult::MessageContentNull:
    case pf::QQSendResult::MessageContentInvalid: return "发送参数错误";
    case pf::QQSendResult::AppNotRegistered: return "App未注册";
    case pf::QQSendResult::QZoneNoPlainText: return "空间分享不支持纯文本分享，请使用图文分享";
    case pf::QQSendResult::QZoneNoPlainImage: return "空间分享不支持纯图片分享，请使用图文分享";
    default: return std::nullopt;
    }
}

bool holdsAll(const pf::Value& record, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (!pf::has(record, key)) return false;
    return true;
}

// A text member that is there and not empty.
std::optional<std::string> nonEmptyText(const pf::Value& v, const char* key) {
    auto text = pf::optText(pf::member(v, key));
    if (!text || text->empty()) return std::nullopt;
    return text;
}

std::string weixinURL(const char* path, const QBParams& params) {
    return QBServer::url(pf::Config::text("weixin.apiBase") + path, params);
}

// A GET whose body goes to done on the main loop; a failed one reaches nobody. Nothing of it
// is logged: its address and reply hold secrets.
void loadQuietly(const std::string& url, std::function<void(const std::string&)> done) {
    auto request = pf::HttpRequest::requestWithURL(url);
    request->setCompletionBlock([done = std::move(done)](pf::HttpRequest& r) { done(r.responseString()); });
    request->startAsynchronous();
}

} // namespace

bool WDShareManagerDelegate::isLoginPageOperation(Operation operation) {
    using Op = Operation;
    switch (operation) {
    case Op::tencentQQLoginSuccess:
    case Op::tencentQQLoginFailed:
    case Op::tencentQQLoginCancel:
    case Op::tencentQQLogOutSuccess:
    case Op::tencentQQgetUserInfo:
    case Op::sinaweiboLoginSuccess:
    case Op::sinaweiboLoginFailed:
    case Op::sinaweiboLoginCancel:
    case Op::sinaweiboLogOutSuccess:
    case Op::sinaweiboReceivedUserNameFailed:
    case Op::weixinLoginSuccess: return true;
    default: return false;
    }
}

std::shared_ptr<WDShareManager> WDShareManager::sharedWDShareManager() {
    return pf::Environment::current().service<WDShareManager>();
}

std::shared_ptr<WDShareManager> WDShareManager::create() {
    auto manager = std::make_shared<WDShareManager>(Token{});
    manager->m_weibo = pf::WeiboClient::create(pf::Config::text("weibo.appKey"), pf::Config::text("weibo.appSecret"),
                                               std::string(), manager);
    manager->restoreWeibo();
    manager->m_tencentOAuth = pf::QQClient::create(pf::Config::text("qq.appId"), manager);
    manager->m_permissions = {kQQPermission};
    manager->m_tencentOAuth->setPermissions(manager->m_permissions);
    manager->restoreQQ();
    if (!pf::WeChatClient::shared().registerApp(pf::Config::text("weixin.appId")))
        pf::devLog("WeChat: the application id was not registered");
    return manager;
}

void WDShareManager::restoreWeibo() {
    const pf::Value auth = WDUserManager::sinaWeiboAuthData();
    if (!holdsAll(auth, {kWeiboAccessTokenKey, kWeiboExpirationDateKey, kWeiboUserIDKey})) return;
    m_weibo->setAccessToken(pf::textAt(auth, kWeiboAccessTokenKey));
    m_weibo->setExpirationDate(pf::numberAt(auth, kWeiboExpirationDateKey));
    m_weibo->setUserID(pf::textAt(auth, kWeiboUserIDKey));
}

void WDShareManager::restoreQQ() {
    const pf::Value auth = WDUserManager::tencentQQAuthData();
    if (!holdsAll(auth, {kQQAccessTokenKey, kQQExpirationDateKey, kQQOpenidKey})) return;
    m_tencentOAuth->setAccessToken(pf::textAt(auth, kQQAccessTokenKey));
    m_tencentOAuth->setExpirationDate(pf::numberAt(auth, kQQExpirationDateKey));
    m_tencentOAuth->setOpenId(pf::textAt(auth, kQQOpenidKey));
}

std::string WDShareManager::qqScheme() {
    const std::string id = pf::Config::text("qq.appId");
    return id.empty() ? std::string() : pf::asciiLower("tencent" + id);
}

std::string WDShareManager::weixinScheme() {
    const std::string id = pf::asciiLower(pf::Config::text("weixin.appId"));
    // The id carries its "wx"; one without it registers no scheme.
    return id.size() > 2 && id.starts_with("wx") ? id : std::string();
}

bool WDShareManager::isOwnURL(const std::string& url) {
    const std::string scheme = pf::urlScheme(url);
    return !scheme.empty() && (scheme == qqScheme() || scheme == weixinScheme());
}

std::shared_ptr<WDShareManagerDelegate> WDShareManager::answering(Operation operation) const {
    auto delegate = m_delegate.lock();
    return delegate && delegate->answers(operation) ? delegate : nullptr;
}

bool WDShareManager::handleOpenURL(const std::string& url) {
    // The rest of the URL may carry a code or a token.
    pf::devLog("returning URL of the scheme " + pf::urlScheme(url));
    switch (m_shareType) {
    case kShareTypeQQ: return m_tencentOAuth->handleOpenURL(url);
    case kShareTypeWeixin: return pf::WeChatClient::shared().handleOpenURL(url, weak_from_this());
    default: pf::devLog("returning URL while no QQ or WeChat login or share waits"); return false;
    }
}

void WDShareManager::tencentQQLogin() {
    m_shareType = kShareTypeQQ;
    m_tencentOAuth->authorize(m_permissions, m_tencentOAuth->appId(), false);
}

void WDShareManager::tencentQQLogout() { m_tencentOAuth->logout(weak_from_this()); }

void WDShareManager::getTencentQQUserInfo() { m_tencentOAuth->getUserInfo(); }

void WDShareManager::qqDidLogin() {
    m_tencentQQisLogin = true;
    pf::Value auth = pf::Value::object();
    auth[kQQAccessTokenKey] = m_tencentOAuth->accessToken();
    auth[kQQExpirationDateKey] = m_tencentOAuth->expirationDate().value_or(0);
    auth[kQQOpenidKey] = m_tencentOAuth->openId();
    WDUserManager::storeTencentQQAuthData(auth);
    WDUserManager::setUserTencentQQOpenID(m_tencentOAuth->openId());
    WDUserManager::setUserTencentQQToken(m_tencentOAuth->accessToken());
    if (auto d = answering(Operation::tencentQQLoginSuccess)) d->tencentQQLoginSuccess();
}

void WDShareManager::qqDidNotLogin(bool cancelled) {
    m_tencentQQisLogin = false;
    if (cancelled) {
        if (auto d = answering(Operation::tencentQQLoginCancel)) d->tencentQQLoginCancel();
    } else if (auto d = answering(Operation::tencentQQLoginFailed)) {
        d->tencentQQLoginFailed();
    }
}

void WDShareManager::qqDidNotNetWork() { pf::devLog("QQ网络请求失败"); }

void WDShareManager::qqDidGetUserInfo(const pf::Value& userInfo) {
    if (auto d = answering(Operation::tencentQQgetUserInfo)) d->tencentQQgetUserInfo(userInfo);
}

void WDShareManager::qqDidLogout() {
    m_tencentQQisLogin = false;
    if (auto d = answering(Operation::tencentQQLogOutSuccess)) d->tencentQQLogOutSuccess();
    WDUserManager::removeTencentQQAuthData();
}

void WDShareManager::weixinLogin() {
    m_shareType = kShareTypeWeixin;
    m_weixinState = pf::uuidHex();
    pf::WeChatClient::shared().sendAuthRequest(kWeixinScope, m_weixinState);
}

void WDShareManager::weChatDidReceiveResponse(const pf::WeChatResponse& response) {
    if (response.kind != pf::WeChatResponse::Kind::Authorization) return;
    if (response.errorCode != pf::WeChatError::Success) return;
    // An answer to an authorisation this run did not ask for, or asked for before.
    if (m_weixinState.empty() || response.state != m_weixinState) {
        pf::devLog("WeChat: an authorisation of another state ignored");
        return;
    }
    m_weixinState.clear();
    getAccess_tokenWithCode(response.code);
}

void WDShareManager::getAccess_tokenWithCode(const std::string& code) {
    const std::string url = weixinURL("/sns/oauth2/access_token", {{"appid", pf::Config::text("weixin.appId")},
                                                                   {"secret", pf::Config::text("weixin.appSecret")},
                                                                   {"code", code},
                                                                   {"grant_type", "authorization_code"}});
    std::weak_ptr<WDShareManager> weak = weak_from_this();
    loadQuietly(url, [weak](const std::string& body) {
        if (auto self = weak.lock()) self->weixinTokenArrived(body);
    });
}

void WDShareManager::weixinTokenArrived(const std::string& body) {
    if (body.empty()) return;
    const pf::Value reply = pf::parseJSON(body).value_or(pf::Value());
    const auto token = nonEmptyText(reply, "access_token");
    const auto openid = nonEmptyText(reply, "openid");
    if (!token || !openid) {
        pf::devLog("WeChat: the token reply holds no token or open id; login failed");
        return;
    }
    getUserInfoWithAccessToken(*token, *openid);
    WDUserManager::setWeixinOpenID(openid);
    WDUserManager::setWeixinToken(token);
    if (auto d = answering(Operation::weixinLoginSuccess)) d->weixinLoginSuccess();
}

void WDShareManager::getUserInfoWithAccessToken(const std::string& accessToken, const std::string& openid) {
    const std::string url = weixinURL("/sns/userinfo", {{"access_token", accessToken}, {"openid", openid}});
    // The reply is personal data: only its arrival is logged.
    loadQuietly(url, [](const std::string& body) {
        pf::devLog(body.empty() ? "WeChat: no user info" : "WeChat: user info arrived");
    });
}

void WDShareManager::tencentQQShareUrl(const std::string& url, const std::shared_ptr<const pf::Image>& thumbImage,
                                       const std::string& title, const std::string& desc, int32_t shareType) {
    m_shareType = kShareTypeQQ;
    std::string preview;
    if (thumbImage) {
        std::optional<std::string> data = thumbImage->pngData();
        if (!data || data->empty()) data = thumbImage->jpegData(1.0);
        preview = data.value_or("");
    }
    const pf::QQLinkMessage message{url, title, desc, preview};
    const int result =
        m_tencentOAuth->sendMessage(message, shareType == 0 ? pf::QQShareTarget::Friends : pf::QQShareTarget::QZone);
    if (auto text = sendResultMessage(result))
        pf::AlertView::create(kShareAlertTitle, *text, {}, kShareAlertButton)->show();
}

bool WDShareManager::sinaWeiboIsLogin() const {
    return m_weibo->isLoggedIn() && WDUserManager::userWeiboName().has_value();
}

void WDShareManager::sinaWeiboLogout() { m_weibo->logOut(); }

void WDShareManager::weiboDidLogOut(pf::WeiboClient&) {
    if (auto d = answering(Operation::sinaweiboLogOutSuccess)) d->sinaweiboLogOutSuccess();
    WDUserManager::removeSinaWeiboAuthData();
}
