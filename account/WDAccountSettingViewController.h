#pragma once
// The phone nickname page ("账号设置"): checks the typed name every 3 seconds while the page is
// open and saves it after one more availability check. The timer's checks travel on a request
// manager of their own, so their replies can never be taken for a pending save's. The tablet
// page differs only where its hooks say.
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
class WDSetUserInfoViewController;

class WDAccountSettingViewController : public pf::ViewController, public pf::TextFieldDelegate {
public:
    static constexpr double kCheckInterval = 3.0;
    static constexpr size_t kNameMaxLength = 8;

    explicit WDAccountSettingViewController(Token token) : pf::ViewController(token) {}
    ~WDAccountSettingViewController() override;
    static std::shared_ptr<WDAccountSettingViewController> initWithNibName(const std::string& nibName);

    // 1 to 8 UTF-16 units.
    static bool validateInput(const std::string& text);
    // The availability label's word for a name holding a control character (a tab, an
    // escape): such a name is never sent, as no row could show it.
    static constexpr const char* kControlCharacterText = "昵称含有无效字符!";

    const std::shared_ptr<WDSetUserInfoViewController>& svc() const { return m_svc; }
    void setSvc(std::shared_ptr<WDSetUserInfoViewController> svc) { m_svc = std::move(svc); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(pf::ViewController* parent) override;

    void saveButtonClick();
    void ctlClick();
    void timerAction();
    void UnHide();
    void showWaitingView();
    void hideWaitingView();

    // Replies of a save's requests, and of the timer's checks.
    void requestDidFinished(const pf::Value& reply);
    void requestDidFailed();
    void checkDidFinish(const pf::Value& reply);

    bool textFieldShouldReturn(pf::TextField& textField) override;
    bool textFieldShouldChangeCharactersInRange(pf::TextField& textField, pf::TextRange range,
                                                const std::string& replacement) override;

    const std::shared_ptr<pf::TextField>& userNameInputTextField() const { return m_nameField; }
    const std::shared_ptr<pf::Label>& ishavelabel() const { return m_ishavelabel; }
    const std::shared_ptr<QBLoadingView>& waitingView() const { return m_waitingView; }
    bool canChange() const { return m_canChange; }
    bool isValidateUsername() const { return m_isValidateUsername; }
    bool isUpdateName() const { return m_isUpdateName; }
    bool timerRunning() const;

protected:
    // What differs between the phone and the tablet page.
    virtual void buildPage();
    virtual void refuseInvalidName();
    virtual void refuseControlCharacters();
    virtual void nameSaved(const std::string& name);
    virtual void showSaveFailed();
    virtual void showNetworkFailure();
    virtual void showSaved();
    virtual void showDialog(const std::string& text);
    virtual const char* pageBeginKey() const { return "lumo_iphone_account_set_in"; }
    virtual const char* pageEndKey() const { return "lumo_iphone_account_set_out"; }

    void showToast(const std::string& text);
    // Stops the checks and returns to the previous page.
    void pop();
    void stopTimer();
    void wire(const std::shared_ptr<pf::Button>& button, void (WDAccountSettingViewController::*action)());
    void setNameField(std::shared_ptr<pf::TextField> field) { m_nameField = std::move(field); }
    void setWaitingView(std::shared_ptr<QBLoadingView> view) { m_waitingView = std::move(view); }
    void setIshavelabel(std::shared_ptr<pf::Label> label) { m_ishavelabel = std::move(label); }

private:
    std::string storedName() const;

    std::shared_ptr<WDSetUserInfoViewController> m_svc;
    bool m_isValidateUsername = false;
    bool m_isUpdateName = false;
    bool m_canChange = false;
    std::shared_ptr<pf::TextField> m_nameField;
    std::shared_ptr<pf::Label> m_ishavelabel;
    std::shared_ptr<pf::Label> m_hintLabel;
    std::shared_ptr<pf::View> m_textFieldBackgroundView;
    std::shared_ptr<pf::Button> m_saveButton;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<QBLoadingView> m_waitingView;
    std::shared_ptr<pf::Timer> m_timer;
    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<QBServiceManager> m_checkManager;
    std::shared_ptr<QBServiceManagerDelegate> m_saveRelay;
    std::shared_ptr<QBServiceManagerDelegate> m_checkRelay;
};
