#pragma once
// The tablet login page, root of the user tab's inner navigation controller: phone and
// outside-account logins, the check of a stored login on every appearance, and the ways to
// registration, recovery, notifications and settings. Every completed login ends on the
// user page pushed above it. Replies serve the first pending flag in a fixed order.
#include "account/QBSinaWeiboManagerDelegate.h"
#include "account/WDShareManager.h"
#include "data/QBServiceManager.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class QBLoadingView;
class QBNavigationBaseViewController;

class QBUserLoginViewController_ipad : public pf::ViewController,
                                       public WDShareManagerDelegate,
                                       public QBSinaWeiboManagerDelegate,
                                       public QBServiceManagerDelegate {
public:
    static constexpr const char* kLoginNotification = "user_login_success";
    static constexpr const char* kLogoutNotification = "user_logout_success";

    explicit QBUserLoginViewController_ipad(Token token) : pf::ViewController(token) {}
    ~QBUserLoginViewController_ipad() override;
    static std::shared_ptr<QBUserLoginViewController_ipad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions.
    void loginButtonClick();
    void registButtonClick();
    void findPasswordButtonClick();
    void qqLoginButtonClick();
    void weixinLoginButtonClick();
    void weiboLoginButtonClick();
    void notificationButtonClick();
    void SetupButtonClick();
    void postBaiduPushInfo();

    // The user tab's container. Not kept alive: the container owns this page.
    std::shared_ptr<QBNavigationBaseViewController> navBaseController() const { return m_navBaseController.lock(); }
    void setNavBaseController(std::weak_ptr<QBNavigationBaseViewController> c) { m_navBaseController = std::move(c); }

    const std::shared_ptr<pf::TextField>& phoneNumberTextField() const { return m_phoneNumberTextField; }
    const std::shared_ptr<pf::TextField>& passwordTextField() const { return m_passwordTextField; }
    const std::shared_ptr<pf::Label>& notReadCountLabel() const { return m_notReadCountLabel; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    // The bordered boxes: phone, password, notifications row, settings row.
    const std::shared_ptr<pf::View>& phoneBox() const { return m_phoneBox; }
    const std::shared_ptr<pf::View>& passwordBox() const { return m_passwordBox; }
    const std::shared_ptr<pf::View>& notificationRow() const { return m_notificationRow; }
    const std::shared_ptr<pf::View>& settingRow() const { return m_settingRow; }
    bool anyPending() const;

    // WDShareManagerDelegate
    bool answers(WDShareManagerDelegate::Operation operation) const override;
    void tencentQQLoginSuccess() override;
    void tencentQQgetUserInfo(const pf::Value& userInfo) override;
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

    // QBServiceManagerDelegate
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

private:
    struct Pending {
        bool loginVerify = false;
        bool userLogin = false;
        bool getUserInfo = false;
        bool validate = false;
    };

    void buildControls();
    void refreshNotReadCount();
    void sendIsHaveSinger(int type, const std::string& token, const std::string& accountID);
    void sendGetUserInfo(int64_t sid, const std::string& pkey);
    void serveLoginVerify(const pf::Value& reply, const std::string& result);
    void serveUserLogin(const pf::Value& reply, const std::string& result);
    void serveGetUserInfo(const pf::Value& reply, const std::string& result);
    void serveValidate(const pf::Value& reply, const std::string& result);
    void endEveryLogin();
    void showDialog(const std::string& text);
    void showToast(const std::string& text);
    void showWaiting(bool on);

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<WDShareManager> m_shareManager;
    std::weak_ptr<QBNavigationBaseViewController> m_navBaseController;

    std::shared_ptr<pf::View> m_phoneBox, m_passwordBox, m_notificationRow, m_settingRow;
    std::shared_ptr<pf::TextField> m_phoneNumberTextField, m_passwordTextField;
    std::shared_ptr<pf::Label> m_notReadCountLabel;
    std::shared_ptr<QBLoadingView> m_loadingView;
    // Owns the page's message observations.
    std::shared_ptr<int> m_observer = std::make_shared<int>(0);

    Pending m_pending;
    // The outside account of the pending or last account check (1 microblog, 2 QQ, 3 WeChat).
    int m_outsideType = 0;
    std::string m_phoneNumber, m_password;
};
