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
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

const pf::Device& numberDevice() { return pf::Environment::current().device(); }
bool numberFromSeven() { return numberDevice().systemVersionNumber() >= 7.0; }

std::string numberCountdownTitle(int seconds) { return "发送验证码(" + std::to_string(seconds) + ")"; }

// Tells the page whether a reply belongs to the code request or to the update.
class NumberReplyRelay : public QBServiceManagerDelegate {
public:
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

PhoneNumberSettingViewController::~PhoneNumberSettingViewController() {
    stopTimers();
    if (m_codeCheck) m_codeCheck->cancel();
    if (m_codeManager) m_codeManager->cancel();
    if (m_serviceManager) m_serviceManager->cancel();
}

std::shared_ptr<PhoneNumberSettingViewController>
PhoneNumberSettingViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<PhoneNumberSettingViewController>(nibName);
}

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

void PhoneNumberSettingViewController::addForm(const std::shared_ptr<pf::View>& form, double x, double y,
                                               double width) {
    auto self = sharedSelf<PhoneNumberSettingViewController>();
    auto delegate = std::static_pointer_cast<pf::TextFieldDelegate>(self);
    const double sendWidth = 130;
    auto makeField = [&](const char* name, const char* hint, double fy, double fw) {
        auto box = pf::View::create({x, fy, fw, 44});
        box->setBackgroundColor(pf::Color::white(1));
        box->layer().setCornerRadius(5);
        form->addSubview(box);
        auto field = pf::TextField::create({x + 10, fy, fw - 20, 44});
        field->setName(name);
        field->setPlaceholder(hint);
        field->setReturnKeyType(pf::ReturnKeyType::Done);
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
    tap->setCancelsTouchesInView(false);
    m_settingView->addGestureRecognizer(tap);

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("修改电话"), true, false);
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->backButtonClick();
    });
    root->addSubview(m_bar);

    m_loadingView = QBLoadingView::initWithTitleText("修改中...");
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

void PhoneNumberSettingViewController::viewWillAppear(bool) {
    pf::Analytics::shared().beginLogPageView(pageBeginKey());
    if (!numberDevice().isPad() && numberFromSeven())
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void PhoneNumberSettingViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView(pageEndKey());
    if (!numberDevice().isPad() && numberFromSeven())
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
}

void PhoneNumberSettingViewController::didMoveToParentViewController(pf::ViewController* parent) {
    // Off the stack, whichever way: a late reply reaches nobody.
    if (parent) return;
    stopTimers();
    if (m_codeCheck) m_codeCheck->cancel();
    m_codeCheck.reset();
    m_codeManager->cancel();
    m_serviceManager->cancel();
}

void PhoneNumberSettingViewController::stopTimers() {
    if (m_countDownTimer) m_countDownTimer->invalidate();
    m_countDownTimer.reset();
    if (m_closeTimer) m_closeTimer->invalidate();
    m_closeTimer.reset();
}

void PhoneNumberSettingViewController::backButtonClick() { pop(); }

void PhoneNumberSettingViewController::pop() {
    stopTimers();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void PhoneNumberSettingViewController::tapInSettingView() {
    (void)m_phoneField->resignFirstResponder();
    (void)m_codeField->resignFirstResponder();
}

void PhoneNumberSettingViewController::showLoadingView() {
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void PhoneNumberSettingViewController::hideLoadingView() { m_loadingView->setHidden(true); }

// MARK: Code and countdown

void PhoneNumberSettingViewController::forgetAcceptedCode() {
    m_verifyCodeIsRight = false;
    m_verifiedPhone.clear();
    m_verifyCode.clear();
}

void PhoneNumberSettingViewController::sendVerifyCodeButtonClick() {
    m_haveGetVerifyCode = false;
    forgetAcceptedCode();
    const std::string phone = m_phoneField->text();
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return showDialog(validator->phoneNumberError());
    m_sendVerifyButton->setEnabled(false);
    m_isGetVerifyCode = true;
    sendCodeRequest(phone, QBAccountRequests::sidOf(WDUserManager::localUserInfo()));
    m_totalSecound = kCountdownSeconds;
    if (m_countDownTimer) m_countDownTimer->invalidate();
    std::weak_ptr<PhoneNumberSettingViewController> weak = sharedSelf<PhoneNumberSettingViewController>();
    m_countDownTimer = pf::Environment::current().runLoop().scheduleTimer(1.0, true, [weak](pf::Timer&) {
        if (auto me = weak.lock()) me->countDownTime();
    });
}

void PhoneNumberSettingViewController::sendCodeRequest(const std::string& phone, int64_t sid) {
    QBAccountRequests::send(*m_codeManager, QBAccountRequests::getVerifyCode2ForNewNumber(phone, sid));
}

void PhoneNumberSettingViewController::countDownTime() {
    if (m_totalSecound != 1) {
        --m_totalSecound;
        m_sendVerifyButton->setTitle(numberCountdownTitle(m_totalSecound), pf::ControlState::Disabled);
        return;
    }
    resetCountdown();
}

void PhoneNumberSettingViewController::resetCountdown() {
    if (m_countDownTimer) m_countDownTimer->invalidate();
    m_countDownTimer.reset();
    m_totalSecound = kCountdownSeconds;
    m_sendVerifyButton->setEnabled(true);
    m_sendVerifyButton->setTitle("发送验证码");
    m_sendVerifyButton->setTitle(numberCountdownTitle(kCountdownSeconds), pf::ControlState::Disabled);
}

// MARK: Submit

void PhoneNumberSettingViewController::submitButtonClick() {
    const std::string phone = m_phoneField->text();
    if (phone.empty()) return showDialog("请输入手机号");
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return showDialog(validator->phoneNumberError());
    const std::string code = m_codeField->text();
    if (code.empty()) return showDialog("请输入验证码");
    // An accepted code proves only the number it was checked with.
    if (m_verifyCodeIsRight && m_verifiedPhone != phone) forgetAcceptedCode();
    if (m_verifyCodeIsRight) {
        showLoadingView();
        m_phoneNumber = phone;
        m_isChangePhoneNumber = true;
        const pf::Value record = WDUserManager::localUserInfo();
        QBAccountRequests::send(*m_serviceManager,
                                QBAccountRequests::updateBoundNumber(WDUserManager::getUserPkey().value_or(""),
                                                                     QBAccountRequests::sidOf(record), phone,
                                                                     m_verifyCode));
    } else if (m_haveGetVerifyCode) {
        showLoadingView();
        m_checkingPhone = phone;
        m_checkingCode = code;
        if (m_codeCheck) m_codeCheck->cancel();
        m_codeCheck = pf::HttpRequest::requestWithURL(QBAccountRequests::phoneCodeVerify(code, phone).url());
        m_codeCheck->setDelegate(
            std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<PhoneNumberSettingViewController>()));
        m_codeCheck->startAsynchronous();
    } else {
        showToast("未收到验证码，请点击发送验证码");
    }
}

void PhoneNumberSettingViewController::requestFinished(pf::HttpRequest& request) {
    hideLoadingView();
    const std::string result =
        QBAccountRequests::resultOf(pf::parseJSON(request.responseString()).value_or(pf::Value()));
    m_codeCheck.reset();
    if (result == "1000") {
        // Only while the number it was checked with stays typed.
        if (m_checkingPhone != m_phoneField->text()) return;
        m_verifyCodeIsRight = true;
        m_verifiedPhone = m_checkingPhone;
        m_verifyCode = m_checkingCode;
        submitButtonClick();
    } else if (result == "1007") {
        showToast("验证码输入有误");
    } else if (result == "1019") {
        showToast("验证码已经失效，请重新点击发送验证码");
    }
}

void PhoneNumberSettingViewController::requestFailed(pf::HttpRequest&) {
    m_codeCheck.reset();
    hideLoadingView();
    showToast("网络连接失败");
}

void PhoneNumberSettingViewController::requestDidFinished(const pf::Value& reply, bool codeRequest) {
    // The code request never shows the box: its reply must not hide a running check's.
    if (!codeRequest) hideLoadingView();
    const std::string result = QBAccountRequests::resultOf(reply);
    if (codeRequest) {
        if (!m_isGetVerifyCode) return;
        m_isGetVerifyCode = false;
        if (result == "1000") {
            m_haveGetVerifyCode = true;
            return;
        }
        if (result == "1013") showDialog("验证码短信发送失败");
        else if (result == "1016") showDialog("该手机号码已绑定其他用户");
        else if (result == "1017") showDialog("已是当前用户绑定手机号码");
        resetCountdown();
        return;
    }
    if (!m_isChangePhoneNumber) return;
    m_isChangePhoneNumber = false;
    if (result != "1000") return;
    showChanged();
    std::weak_ptr<PhoneNumberSettingViewController> weak = sharedSelf<PhoneNumberSettingViewController>();
    if (m_closeTimer) m_closeTimer->invalidate();
    m_closeTimer = pf::Environment::current().runLoop().after(kCloseDelay, [weak] {
        if (auto me = weak.lock()) me->pop();
    });
}

void PhoneNumberSettingViewController::requestDidFailed(bool codeRequest) {
    tapInSettingView();
    if (!codeRequest) hideLoadingView();
    if (codeRequest && m_isGetVerifyCode) {
        m_isGetVerifyCode = false;
        resetCountdown();
    }
    if (!codeRequest) m_isChangePhoneNumber = false;
    showToast("网络连接失败");
}

bool PhoneNumberSettingViewController::textFieldShouldReturn(pf::TextField& textField) {
    (void)textField.resignFirstResponder();
    return true;
}

// MARK: Phone hooks

void PhoneNumberSettingViewController::showChanged() { showDialog("修改成功"); }

void PhoneNumberSettingViewController::showDialog(const std::string& text) {
    QZAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void PhoneNumberSettingViewController::showToast(const std::string& text) {
    const double y = numberDevice().isPad() ? 354 : (numberDevice().screenHeight - 60) / 2;
    auto toast = CustomAlertView::initWithFrame({0, y, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}
