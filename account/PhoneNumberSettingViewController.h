#pragma once
// The phone page binding the account to a new mobile number ("修改电话"): an SMS code sent to
// the new number with a 60-second countdown on the send button, the typed code checked, then
// the number stored. The code request and the update travel on request managers of their own,
// so one's reply is never taken for the other's. An accepted code holds only for the number it
// was checked with. The tablet page differs only where its hooks say.
#include "account/PhoneCodeCheck.h"
#include "account/SendCodeCountdown.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class QBLoadingView;
class QBNavgationbar;
class QBServiceManager;
class QBServiceManagerDelegate;

class PhoneNumberSettingViewController : public pf::ViewController,
                                         public pf::TextFieldDelegate,
                                         public pf::HttpRequestDelegate {
public:
    static constexpr int kCountdownSeconds = SendCodeCountdown::kSeconds;
    static constexpr double kCloseDelay = 1.0;

    explicit PhoneNumberSettingViewController(Token token) : pf::ViewController(token) {}
    ~PhoneNumberSettingViewController() override;
    static std::shared_ptr<PhoneNumberSettingViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(pf::ViewController* parent) override;

    void loadSubViews();
    void sendVerifyCodeButtonClick();
    void submitButtonClick();
    void backButtonClick();
    void tapInSettingView();
    void countDownTime();
    void pop();
    void showLoadingView();
    void hideLoadingView();

    // Replies of the code request (codeRequest) or of the update.
    void requestDidFinished(const pf::Value& reply, bool codeRequest);
    void requestDidFailed(bool codeRequest);
    // The code check's plain request.
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;

    const std::shared_ptr<pf::TextField>& phoneNumberInputTextField() const { return m_phoneField; }
    const std::shared_ptr<pf::TextField>& verifyCodeInputTextField() const { return m_codeField; }
    const std::shared_ptr<pf::Button>& sendVerifyButton() const { return m_sendVerifyButton; }
    const std::shared_ptr<pf::View>& settingView() const { return m_settingView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    int totalSecound() const { return m_countdown.seconds(); }
    bool verifyCodeIsRight() const { return m_check.accepted(); }
    bool haveGetVerifyCode() const { return m_haveGetVerifyCode; }

protected:
    // What differs between the phone and the tablet page.
    virtual void buildPage();
    virtual void sendCodeRequest(const std::string& phone, int64_t sid);
    virtual void showChanged();
    virtual void showDialog(const std::string& text);
    virtual const char* pageBeginKey() const { return "lumo_iphone_phonenumber_set_in"; }
    virtual const char* pageEndKey() const { return "lumo_iphone_phonenumber_set_out"; }

    void showToast(const std::string& text);
    // The fields and the two buttons in a form, from y, of the given width.
    void addForm(const std::shared_ptr<pf::View>& form, double x, double y, double width);
    void setLoadingView(std::shared_ptr<QBLoadingView> view) { m_loadingView = std::move(view); }
    QBServiceManager& codeManager() { return *m_codeManager; }

private:
    void resetCountdown();
    void stopTimers();

    std::shared_ptr<pf::TextField> m_phoneField;
    std::shared_ptr<pf::TextField> m_codeField;
    std::shared_ptr<pf::Button> m_sendVerifyButton;
    std::shared_ptr<pf::Button> m_submitButton;
    std::shared_ptr<pf::View> m_settingView;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBLoadingView> m_loadingView;

    bool m_isGetVerifyCode = false;
    bool m_haveGetVerifyCode = false;
    bool m_isChangePhoneNumber = false;
    std::string m_phoneNumber;
    PhoneCodeCheck m_check;
    SendCodeCountdown m_countdown;

    std::shared_ptr<pf::Timer> m_closeTimer;
    std::shared_ptr<QBServiceManager> m_codeManager;
    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<QBServiceManagerDelegate> m_codeRelay;
    std::shared_ptr<QBServiceManagerDelegate> m_updateRelay;
};
