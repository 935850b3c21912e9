#include "account/LoginScreen.h"

#include "account/QBSinaWeiboManager.h"
#include "data/PRMValidateTools.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Log.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"

#include <nlohmann/json.hpp>

LoginScreen::~LoginScreen() {
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
}

void LoginScreen::setUpLogins() {
    auto self = sharedSelf<LoginScreen>();
    m_serviceManager = QBServiceManager::create();
    m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(self));
    m_shareManager = WDShareManager::sharedWDShareManager();
    m_shareManager->setDelegate(std::static_pointer_cast<WDShareManagerDelegate>(self));
}

void LoginScreen::send(const QBAccountRequest& request) { QBAccountRequests::send(*m_serviceManager, request); }

bool LoginScreen::anyPending() const {
    return m_login.loginVerify || m_login.userLogin || m_login.getUserInfo || m_login.validate;
}

void LoginScreen::postBaiduPushInfo() {
    QBAccountRequests::post(
        QBAccountRequests::userDeviceVerify(),
        [](const pf::Value& reply) { pf::devLogReply("UserDeviceVerify: ", reply); },
        [](const pf::HttpError&) { pf::devLog("UserDeviceVerify failed"); });
}

// MARK: Logins

void LoginScreen::loginByPhone(pf::TextField& phoneField, pf::TextField& passwordField) {
    (void)phoneField.resignFirstResponder();
    (void)passwordField.resignFirstResponder();
    const std::string phone = phoneField.text();
    const std::string password = passwordField.text();
    if (phone.empty()) return showDialog("请输入手机号");
    if (password.empty()) return showDialog("请输入密码");
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return showNumberRefusal(validator->phoneNumberError());
    showLoginWaiting(true);
    m_login.userLogin = true;
    m_loginPhone = phone;
    m_loginPassword = password;
    send(QBAccountRequests::phoneLogin(phone, password));
}

void LoginScreen::loginByQQ() {
    m_shareManager->setDelegate(std::static_pointer_cast<WDShareManagerDelegate>(sharedSelf<LoginScreen>()));
    m_shareManager->tencentQQLogin();
}

void LoginScreen::loginByWeixin() {
    m_shareManager->setDelegate(std::static_pointer_cast<WDShareManagerDelegate>(sharedSelf<LoginScreen>()));
    m_shareManager->weixinLogin();
}

void LoginScreen::loginByWeibo() {
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
    weibo->setDelegate(std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<LoginScreen>()));
    weibo->login();
}

bool LoginScreen::answers(WDShareManagerDelegate::Operation operation) const { return isLoginPageOperation(operation); }

void LoginScreen::tencentQQLoginSuccess() {
    showLoginWaiting(true);
    sendIsHaveSinger(2, WDUserManager::userTencentQQToken().value_or(""),
                     WDUserManager::userTencentQQOpenID().value_or(""));
    m_shareManager->getTencentQQUserInfo();
}

void LoginScreen::tencentQQgetUserInfo(const pf::Value& userInfo) {
    WDUserManager::setUserTencentQQName(QBAccountRequests::textOf(userInfo, "nickname"));
    outsideNameKnown(WDUserManager::userTencentQQName().value_or(""));
}

void LoginScreen::tencentQQLoginCancel() { pf::devLog("QQ login cancelled"); }
void LoginScreen::tencentQQLoginFailed() { pf::devLog("QQ login failed"); }
void LoginScreen::tencentQQLogOutSuccess() { pf::devLog("QQ logged out"); }

void LoginScreen::weixinLoginSuccess() {
    showLoginWaiting(true);
    sendIsHaveSinger(3, WDUserManager::userWXToken().value_or(""), WDUserManager::userWXOpenID().value_or(""));
}

void LoginScreen::sinaweiboLoginSuccess() {
    showLoginWaiting(true);
    auto weibo = QBSinaWeiboManager::shareSinaWeiboManager();
    weibo->getSinaWeiboUserInfo();
    sendIsHaveSinger(1, weibo->weibo()->accessToken(), weibo->weibo()->userID());
}

void LoginScreen::sinaweiboLoginFailed() { showDialog("登录失败，请重试"); }

void LoginScreen::sinaweiboReceivedUserNameSuccess(const pf::Value& user) {
    const std::string name = QBAccountRequests::textOf(user, "screen_name");
    WDUserManager::setUserSinaWeiboName(name);
    outsideNameKnown(name);
}

void LoginScreen::checkStoredLogin(const std::string& pkey, int64_t sid) {
    m_login.loginVerify = true;
    send(QBAccountRequests::loginCheck(pkey, sid));
}

void LoginScreen::sendIsHaveSinger(int type, const std::string& token, const std::string& accountID) {
    m_login.validate = true;
    m_outsideType = type;
    send(QBAccountRequests::isHaveSinger(static_cast<QBOutsideAccountType>(type), token, accountID));
}

void LoginScreen::sendGetUserInfo(int64_t sid, const std::string& pkey) {
    m_login.getUserInfo = true;
    send(QBAccountRequests::getSingerModels(sid, pkey));
}

// MARK: Replies

void LoginScreen::serveLoginVerify(const pf::Value& reply, const std::string& result) {
    showLoginWaiting(false);
    m_login.loginVerify = false;
    if (result == "1000") {
        pf::Value record = QBAccountRequests::storedRecord();
        record["pkey"] = QBAccountRequests::textOf(reply, "pkey");
        WDUserManager::setLocalUserInfo(record);
        return sendGetUserInfo(QBAccountRequests::sidOf(reply), QBAccountRequests::textOf(reply, "pkey"));
    }
    showDialog("该账号已在其他设备上登录");
    storedLoginRefused();
}

void LoginScreen::serveUserLogin(const pf::Value& reply, const std::string& result) {
    showLoginWaiting(false);
    m_login.userLogin = false;
    if (result == "1000") {
        pf::Value record = QBAccountRequests::storedRecord();
        if (loginRecordKeepsSid()) record["sid"] = QBAccountRequests::sidOf(reply);
        record["pkey"] = QBAccountRequests::textOf(reply, "pkey");
        record["phone"] = m_loginPhone;
        record["password"] = m_loginPassword;
        record["isQQWeiboLogin"] = false;
        WDUserManager::setLocalUserInfo(record);
        sendGetUserInfo(QBAccountRequests::sidOf(reply), QBAccountRequests::textOf(reply, "pkey"));
    } else if (result == "1008") {
        showDialog("用户名或密码输入有误");
    } else if (result == "1010") {
        showDialog("该用户名不存在");
    }
    m_loginPhone.clear();
    m_loginPassword.clear();
}

void LoginScreen::serveValidate(const pf::Value& reply, const std::string& result) {
    showLoginWaiting(false);
    m_login.validate = false;
    if (result != "1000") return outsideCheckRefused(result);
    pf::Value record = QBAccountRequests::storedRecord();
    record["pkey"] = QBAccountRequests::textOf(reply, "pkey");
    record["isQQWeiboLogin"] = true;
    WDUserManager::setLocalUserInfo(record);
    sendGetUserInfo(QBAccountRequests::sidOf(reply), QBAccountRequests::textOf(reply, "pkey"));
}

void LoginScreen::serveGetUserInfo(const pf::Value& reply, const std::string& result) {
    showLoginWaiting(false);
    m_login.getUserInfo = false;
    if (result != "1000") {
        pf::devLog("getSingerModels: " + result);
        return;
    }
    QBAccountRequests::storeModels(reply.is_object() && reply.contains("models") ? reply["models"] : pf::Value());
    postBaiduPushInfo();
    loggedIn();
}

void LoginScreen::forgetLoginRequests() {
    m_login = LoginPending{};
    m_loginPhone.clear();
    m_loginPassword.clear();
}
