/*
 * Runs the number change as a chain of three requests. The send button validates the number, asks
 * for a code on m_codeManager and starts the countdown. Submit first asks PhoneCodeCheck about the
 * typed code over a plain HttpRequest; when the check accepts it, submit runs again and sends the
 * update on m_serviceManager. Replies from the two managers come back through NumberReplyRelay
 * objects that hold the page weakly and tag each reply, while m_isGetVerifyCode and
 * m_isChangePhoneNumber drop replies nobody waits for. A successful update shows a dialog and pops
 * the page after kCloseDelay.
 */
#include "account/PhoneNumberSettingViewController.h"

#include "account/QBAccountRequests.h"
#include "data/PRMValidateTools.h"
#include "data/QBServiceManager.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QZAlertView.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

const pf::Device& numberDevice() { return pf::Environment::current().device(); }
// Version 7 or later places the setting view at 60 instead of 40, and on phones it also switches
// the status bar style.
bool numberFromSeven() { return numberDevice().systemVersionNumber() >= 7.0; }

// Tells the page whether a reply belongs to the code request or to the update.
class NumberReplyRelay : public QBServiceManagerDelegate {
public:
    // The weak reference means a late reply that arrives after the page is gone reaches nothing.
    NumberReplyRelay(std::weak_ptr<PhoneNumberSettingViewController> page, bool codeRequest)
        : m_page(std::move(page)), m_codeRequest(codeRequest) {}
    void requestDidFinished(const pf::Value& reply) override {
        if (auto page = m_page.lock()) page->requestDidFinished(reply, m_codeRequest);
    }
    void requestDidFailed() override {
        if (auto page = m_page.lock()) page->requestDidFailed(m_codeRequest);
    }

private:
    std::weak_ptr<PhoneNumberSettingViewController> m_page;
    bool m_codeRequest;
};

} // namespace

// Does the same teardown as leaving the parent, for a page that is destroyed without that call.
PhoneNumberSettingViewController::~PhoneNumberSettingViewController() {
    stopTimers();
    m_check.cancel();
    if (m_codeManager) m_codeManager->cancel();
    if (m_serviceManager) m_serviceManager->cancel();
}

std::shared_ptr<PhoneNumberSettingViewController>
PhoneNumberSettingViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<PhoneNumberSettingViewController>(nibName);
}

// Each manager gets its own relay, tagged true for the code request and false for the update. Both
// relays are kept as members so they live as long as the page.
void PhoneNumberSettingViewController::viewDidLoad() {
    auto self = sharedSelf<PhoneNumberSettingViewController>();
    m_codeManager = QBServiceManager::create();
    m_codeRelay = std::make_shared<NumberReplyRelay>(self, true);
    m_codeManager->setDelegate(m_codeRelay);
    m_serviceManager = QBServiceManager::create();
    m_updateRelay = std::make_shared<NumberReplyRelay>(self, false);
    m_serviceManager->setDelegate(m_updateRelay);
    loadSubViews();
}

void PhoneNumberSettingViewController::loadSubViews() { buildPage(); }

// Lays out rows 54 points apart: the phone field at y, the code field and send button at y + 54,
// and the submit button at y + 118. With width 300 the code field is 160 wide and the 130-wide
// button starts at x + 170.
void PhoneNumberSettingViewController::addForm(const std::shared_ptr<pf::View>& form, double x, double y,
                                               double width) {
    auto self = sharedSelf<PhoneNumberSettingViewController>();
    auto delegate = std::static_pointer_cast<pf::TextFieldDelegate>(self);
    const double sendWidth = 130;
    auto makeField = [&](const char* name, const char* hint, double fy, double fw) {
        // A white rounded box is drawn under each field, and the field itself is inset 10 on each
        // side, so its width is fw - 20.
        auto box = pf::View::create({x, fy, fw, 44});
        box->setBackgroundColor(pf::Color::white(1));
        box->layer().setCornerRadius(5);
        form->addSubview(box);
        auto field = pf::TextField::create({x + 10, fy, fw - 20, 44});
        field->setName(name);
        field->setPlaceholder(hint);
        field->setReturnKeyType(pf::ReturnKeyType::Done);
        field->setKeyboardType(pf::KeyboardType::NumberPad); // the number and the code are digits
        field->setDelegate(delegate);
        form->addSubview(field);
        return field;
    };
    m_phoneField = makeField("phoneNumberInputTextField", "请输入新手机号", y, width);
    m_codeField = makeField("verifyCodeInputTextField", "请输入验证码", y + 54, width - sendWidth - 10);
    m_sendVerifyButton = pf::Button::create(pf::ButtonType::Custom, {x + width - sendWidth, y + 54, sendWidth, 44});
    m_sendVerifyButton->setName("sendVerifyButton");
    m_sendVerifyButton->setTitle("发送验证码");
    m_sendVerifyButton->titleLabel()->setFont(pf::Font::systemFont(14));
    m_sendVerifyButton->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    m_sendVerifyButton->layer().setCornerRadius(5);
    m_sendVerifyButton->addTarget(self, &PhoneNumberSettingViewController::sendVerifyCodeButtonClick,
                                  pf::ControlEvent::TouchUpInside);
    form->addSubview(m_sendVerifyButton);
    m_countdown.setButton(m_sendVerifyButton);
    m_submitButton = pf::Button::create(pf::ButtonType::Custom, {x, y + 2 * 54 + 10, width, 40});
    m_submitButton->setName("submitButton");
    m_submitButton->setTitle("提交");
    m_submitButton->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    m_submitButton->layer().setCornerRadius(5);
    m_submitButton->addTarget(self, &PhoneNumberSettingViewController::submitButtonClick,
                              pf::ControlEvent::TouchUpInside);
    form->addSubview(m_submitButton);
}

void PhoneNumberSettingViewController::buildPage() {
    auto self = sharedSelf<PhoneNumberSettingViewController>();
    const double w = numberDevice().screenWidth;
    const double h = numberDevice().screenHeight;
    auto root = view();
    root->setFrame({0, 0, w, h});
    root->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));

    m_settingView = pf::View::create({0, numberFromSeven() ? 60.0 : 40.0, w, h - 114});
    m_settingView->setName("settingView");
    root->addSubview(m_settingView);
    addForm(m_settingView, 10, 20, w - 20);
    auto tap = pf::TapGestureRecognizer::create();
    std::weak_ptr<PhoneNumberSettingViewController> weak = self;
    tap->addTarget(std::weak_ptr<void>(self), [weak](pf::GestureRecognizer&) {
        if (auto me = weak.lock()) me->tapInSettingView();
    });
    // Taps still reach the fields and buttons; the recognizer only dismisses the keyboard.
    tap->setCancelsTouchesInView(false);
    m_settingView->addGestureRecognizer(tap);

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("修改电话"), true, false);
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->backButtonClick();
    });
    root->addSubview(m_bar);

    m_loadingView = QBLoadingView::initWithTitleText("修改中...");
    // Stays hidden until a check or an update starts.
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

void PhoneNumberSettingViewController::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView(pageBeginKey());
    // Only on phones at version 7 or later: Default here, and LightContent again in
    // viewWillDisappear.
    if (!numberDevice().isPad() && numberFromSeven())
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void PhoneNumberSettingViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView(pageEndKey());
    if (!numberDevice().isPad() && numberFromSeven())
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
}

void PhoneNumberSettingViewController::didMoveToParentViewController(pf::ViewController* parent) {
    // Off the stack, whichever way: a late reply reaches nobody, and the tab bar's badges
    // show again over the member centre.
    if (parent) return;
    AppDelegate::postIsCenter(false);
    stopTimers();
    m_check.cancel();
    m_codeManager->cancel();
    m_serviceManager->cancel();
}

void PhoneNumberSettingViewController::stopTimers() {
    // Invalidates the close timer too, so a pending pop cannot fire after the page is gone.
    m_countdown.stop();
    if (m_closeTimer) m_closeTimer->invalidate();
    m_closeTimer.reset();
}

void PhoneNumberSettingViewController::backButtonClick() { pop(); }

void PhoneNumberSettingViewController::pop() {
    // Timers stop before the pop, so neither the countdown nor the close timer runs on a page that
    // has left.
    stopTimers();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void PhoneNumberSettingViewController::tapInSettingView() {
    (void)m_phoneField->resignFirstResponder();
    (void)m_codeField->resignFirstResponder();
}

void PhoneNumberSettingViewController::showLoadingView() {
    // Brought to the front first, so views added to the root after the page was built, such as
    // toasts, stay beneath it.
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void PhoneNumberSettingViewController::hideLoadingView() { m_loadingView->setHidden(true); }

// MARK: Code and countdown

void PhoneNumberSettingViewController::sendVerifyCodeButtonClick() {
    // The previous code and any acceptance are dropped even when the number is then refused.
    m_haveGetVerifyCode = false;
    m_check.forget();
    const std::string phone = m_phoneField->text();
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return showDialog(validator->phoneNumberError());
    m_sendVerifyButton->setEnabled(false);
    // Set before sending, because requestDidFinished() drops a code reply when this flag is off.
    m_isGetVerifyCode = true;
    // The sid from the stored user record identifies whose number is being replaced.
    sendCodeRequest(phone, QBAccountRequests::sidOf(WDUserManager::localUserInfo()));
    std::weak_ptr<PhoneNumberSettingViewController> weak = sharedSelf<PhoneNumberSettingViewController>();
    m_countdown.start([weak] {
        if (auto me = weak.lock()) me->countDownTime();
    });
}

void PhoneNumberSettingViewController::sendCodeRequest(const std::string& phone, int64_t sid) {
    // Sent on m_codeManager, so its reply reaches the relay tagged as a code request.
    QBAccountRequests::send(*m_codeManager, QBAccountRequests::getVerifyCode2ForNewNumber(phone, sid));
}

void PhoneNumberSettingViewController::countDownTime() {
    // A false tick means the count ran out, and the reset ends it.
    if (!m_countdown.tick()) resetCountdown();
}

void PhoneNumberSettingViewController::resetCountdown() { m_countdown.reset(); }

// MARK: Submit

void PhoneNumberSettingViewController::submitButtonClick() {
    // The checks run in order and stop at the first failure; here the code field only has to be
    // non-empty.
    const std::string phone = m_phoneField->text();
    if (phone.empty()) return showDialog("请输入手机号");
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return showDialog(validator->phoneNumberError());
    const std::string code = m_codeField->text();
    if (code.empty()) return showDialog("请输入验证码");
    // There are three outcomes. An accepted code for this exact number sends the update with the
    // accepted code, not the field's text. A received but unchecked code starts the check. With no
    // code yet, a toast is shown.
    if (m_check.holdsFor(phone)) {
        showLoadingView();
        m_phoneNumber = phone;
        m_isChangePhoneNumber = true;
        const pf::Value record = WDUserManager::localUserInfo();
        QBAccountRequests::send(*m_serviceManager, QBAccountRequests::updateBoundNumber(
                                                       WDUserManager::getUserPkey().value_or(""),
                                                       QBAccountRequests::sidOf(record), phone, m_check.code()));
    } else if (m_haveGetVerifyCode) {
        showLoadingView();
        // The check's reply goes to requestFinished(), which calls this method again; with the
        // code now accepted, the first branch sends the update.
        m_check.start(
            phone, code,
            std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<PhoneNumberSettingViewController>()));
    } else {
        showToast("未收到验证码，请点击发送验证码");
    }
}

void PhoneNumberSettingViewController::requestFinished(pf::HttpRequest& request) {
    // Hides the box shown for the check; the update branch shows it again once the code is
    // accepted.
    hideLoadingView();
    std::string refusal;
    // Judged against the number typed now, so a number edited during the check is not accepted.
    if (m_check.finished(request, m_phoneField->text(), refusal)) submitButtonClick();
    else if (!refusal.empty()) showToast(refusal);
}

void PhoneNumberSettingViewController::requestFailed(pf::HttpRequest&) {
    m_check.failed();
    hideLoadingView();
    showToast(ReplyTexts::kNetworkError);
}

void PhoneNumberSettingViewController::requestDidFinished(const pf::Value& reply, bool codeRequest) {
    // The code request never shows the box: its reply must not hide a running check's.
    if (!codeRequest) hideLoadingView();
    const std::string result = QBAccountRequests::resultOf(reply);
    if (codeRequest) {
        // A code reply nobody waits for is dropped, for example after a failure already ended the
        // wait.
        if (!m_isGetVerifyCode) return;
        m_isGetVerifyCode = false;
        if (result == "1000") {
            // Only from this point can submit start a check.
            m_haveGetVerifyCode = true;
            return;
        }
        if (result == "1013") showDialog("验证码短信发送失败");
        else if (result == "1016") showDialog("该手机号码已绑定其他用户");
        else if (result == "1017") showDialog("已是当前用户绑定手机号码");
        // Every refused code request resets the countdown, whether or not a dialog was shown.
        resetCountdown();
        return;
    }
    // An update reply is read only once; later ones are ignored until the next submit sets the
    // flag again.
    if (!m_isChangePhoneNumber) return;
    m_isChangePhoneNumber = false;
    if (result != "1000") return;
    showChanged();
    std::weak_ptr<PhoneNumberSettingViewController> weak = sharedSelf<PhoneNumberSettingViewController>();
    // Any earlier close timer is invalidated, so only one pop is pending, kCloseDelay (one second)
    // after the dialog.
    if (m_closeTimer) m_closeTimer->invalidate();
    m_closeTimer = pf::Environment::current().runLoop().after(kCloseDelay, [weak] {
        if (auto me = weak.lock()) me->pop();
    });
}

void PhoneNumberSettingViewController::requestDidFailed(bool codeRequest) {
    tapInSettingView();
    if (!codeRequest) hideLoadingView();
    // The countdown resets only if a code request was waiting, but the network toast shows for
    // every failure.
    if (codeRequest && m_isGetVerifyCode) {
        m_isGetVerifyCode = false;
        resetCountdown();
    }
    if (!codeRequest) m_isChangePhoneNumber = false;
    showToast(ReplyTexts::kNetworkError);
}

// Return only dismisses the keyboard; nothing is submitted.
bool PhoneNumberSettingViewController::textFieldShouldReturn(pf::TextField& textField) {
    (void)textField.resignFirstResponder();
    return true;
}

// MARK: Phone hooks

void PhoneNumberSettingViewController::showChanged() { showDialog("修改成功"); }

void PhoneNumberSettingViewController::showDialog(const std::string& text) {
    // A dialog with a single confirm button and no second button.
    QZAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void PhoneNumberSettingViewController::showToast(const std::string& text) {
    // The tablet places the 60-high toast at 354, while the phone centres it: a screen height of
    // 568 gives (568 - 60) / 2 = 254.
    const double y = numberDevice().isPad() ? 354 : (numberDevice().screenHeight - 60) / 2;
    auto toast = CustomAlertView::initWithFrame({0, y, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}
