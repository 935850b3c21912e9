#pragma once
// The phone password page ("修改密码"): the old password and the new one twice, sent once they
// pass the checks; one second after the server accepts it the page closes. The tablet page
// differs only where its hooks say.
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QBLoadingView;
class QBNavgationbar;
class QBServiceManager;
class QBServiceManagerDelegate;

class PasswordSettingViewController : public pf::ViewController, public pf::TextFieldDelegate {
public:
    static constexpr double kCloseDelay = 1.0;

    explicit PasswordSettingViewController(Token token) : pf::ViewController(token) {}
    ~PasswordSettingViewController() override;
    static std::shared_ptr<PasswordSettingViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(pf::ViewController* parent) override;

    void setupViews();
    void confirmButtonClick();
    void tapInSettingView();
    void showLoadingView();
    void hideLoadingView();
    void pop();

    void requestDidFinished(const pf::Value& reply);
    void requestDidFailed();
    bool textFieldShouldReturn(pf::TextField& textField) override;

    const std::shared_ptr<pf::TextField>& oldPasswordInputTextField() const { return m_old; }
    const std::shared_ptr<pf::TextField>& newPasswordInputTextField() const { return m_new; }
    const std::shared_ptr<pf::TextField>& confirmPasswordInputTextField() const { return m_confirm; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }

protected:
    // What differs between the phone and the tablet page.
    virtual void buildPage();
    virtual void showChanged();
    virtual void showNetworkFailure();
    virtual void showDialog(const std::string& text);
    virtual const char* pageBeginKey() const { return "lumo_iphone_password_set_in"; }
    virtual const char* pageEndKey() const { return "lumo_iphone_password_set_out"; }

    void showToast(const std::string& text);
    // The three fields laid out from y, a row apart, in a form of the given width.
    void addFields(const std::shared_ptr<pf::View>& form, double x, double y, double width);
    void setLoadingView(std::shared_ptr<QBLoadingView> view) { m_loadingView = std::move(view); }

private:
    std::shared_ptr<pf::TextField> m_old;
    std::shared_ptr<pf::TextField> m_new;
    std::shared_ptr<pf::TextField> m_confirm;
    std::string m_oldPassword;
    std::string m_newPassword;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBServiceManager> m_servicManager;
    std::shared_ptr<QBServiceManagerDelegate> m_relay;
    std::shared_ptr<pf::Timer> m_closeTimer;
};
