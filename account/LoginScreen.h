#pragma once
// What the phone "me" tab and the tablet login page share: the phone-number login, the QQ,
// WeChat and microblog logins with the user server's account check, the check of a stored
// login, the profile fetch every login ends with, and the replies to these requests. Each
// page keeps its own order of pending requests, its boxes and messages, and goes its own way
// once a reply is served.
#include "account/QBAccountRequests.h"
#include "account/QBSinaWeiboManagerDelegate.h"
#include "account/WDShareManager.h"
#include "data/QBServiceManager.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class LoginScreen : public pf::ViewController,
                    public WDShareManagerDelegate,
                    public QBSinaWeiboManagerDelegate,
                    public QBServiceManagerDelegate {
public:
    explicit LoginScreen(Token token) : pf::ViewController(token) {}
    ~LoginScreen() override;

    // Registers the user's device for pushes; the answer is only logged.
    void postBaiduPushInfo();
    // Whether a login request waits for its reply.
    bool anyPending() const;

    // WDShareManagerDelegate
    bool answers(WDShareManagerDelegate::Operation operation) const override;
    void tencentQQLoginSuccess() override;
    void tencentQQgetUserInfo(const pf::Value& userInfo) override;
    // Only logged: the user sees nothing.
    void tencentQQLoginCancel() override;
    void tencentQQLoginFailed() override;
    void tencentQQLogOutSuccess() override;
    void weixinLoginSuccess() override;
    // Both delegates
    void sinaweiboLoginSuccess() override;
    void sinaweiboLoginFailed() override;
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override;
    // The share manager's form without the user, never sent, stays visible beside it.
    using WDShareManagerDelegate::sinaweiboReceivedUserNameSuccess;

protected:
    struct LoginPending {
        bool loginVerify = false;
        bool userLogin = false;
        bool getUserInfo = false;
        bool validate = false;
    };

    // The request manager and the share manager's delegate: the page's factory calls it.
    void setUpLogins();
    void send(const QBAccountRequest& request);

    // The typed number and password checked in order, then the phone login.
    void loginByPhone(pf::TextField& phone, pf::TextField& password);
    void loginByQQ();
    void loginByWeixin();
    void loginByWeibo();
    void checkStoredLogin(const std::string& pkey, int64_t sid);
    void sendIsHaveSinger(int type, const std::string& token, const std::string& accountID);
    void sendGetUserInfo(int64_t sid, const std::string& pkey);

    // Replies, each clearing its flag.
    void serveLoginVerify(const pf::Value& reply, const std::string& result);
    void serveUserLogin(const pf::Value& reply, const std::string& result);
    void serveValidate(const pf::Value& reply, const std::string& result);
    void serveGetUserInfo(const pf::Value& reply, const std::string& result);
    // Every flag cleared, the typed login not kept.
    void forgetLoginRequests();

    // What each page shows and does.
    virtual void showDialog(const std::string& text) = 0;
    virtual void showToast(const std::string& text) = 0;
    virtual void showLoginWaiting(bool on) = 0;
    // The validator's refusal of the typed number.
    virtual void showNumberRefusal(const std::string& text) = 0;
    // Whether a phone login's record also keeps the reply's user id.
    virtual bool loginRecordKeepsSid() const { return false; }
    // The name the outside account gave.
    virtual void outsideNameKnown(const std::string&) {}
    // The stored login was refused: the page ends every login.
    virtual void storedLoginRefused() = 0;
    // The account check did not find a user of the outside account.
    virtual void outsideCheckRefused(const std::string& result) = 0;
    // The profile is stored: the login is complete.
    virtual void loggedIn() = 0;

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<WDShareManager> m_shareManager;
    LoginPending m_login;
    // The outside account of the pending or last account check (1 microblog, 2 QQ, 3 WeChat).
    int m_outsideType = 0;

private:
    // The typed login, kept only until its answer.
    std::string m_loginPhone, m_loginPassword;
};
