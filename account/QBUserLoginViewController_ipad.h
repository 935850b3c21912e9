#pragma once
// The tablet login page, root of the user tab's inner navigation controller: phone and
// outside-account logins, the check of a stored login on every appearance, and the ways to
// registration, recovery, notifications and settings. Every completed login ends on the
// user page pushed above it. Replies serve the first pending flag in a fixed order.
#include "account/LoginScreen.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>

class QBLoadingView;
class QBNavigationBaseViewController;

class QBUserLoginViewController_ipad : public LoginScreen {
public:
    explicit QBUserLoginViewController_ipad(Token token) : LoginScreen(token) {}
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

    // QBServiceManagerDelegate
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

private:
    void buildControls();
    void refreshNotReadCount();

    void showDialog(const std::string& text) override;
    void showToast(const std::string& text) override;
    void showLoginWaiting(bool on) override;
    void showNumberRefusal(const std::string& text) override { showToast(text); }
    void storedLoginRefused() override;
    void outsideCheckRefused(const std::string& result) override;
    void loggedIn() override;

    std::weak_ptr<QBNavigationBaseViewController> m_navBaseController;

    std::shared_ptr<pf::View> m_phoneBox, m_passwordBox, m_notificationRow, m_settingRow;
    std::shared_ptr<pf::TextField> m_phoneNumberTextField, m_passwordTextField;
    std::shared_ptr<pf::Label> m_notReadCountLabel;
    std::shared_ptr<QBLoadingView> m_loadingView;
    // Owns the page's message observations.
    std::shared_ptr<int> m_observer = std::make_shared<int>(0);
};
