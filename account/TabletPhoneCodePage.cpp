#include "account/TabletPhoneCodePage.h"

#include "account/QBAccountRequests.h"
#include "account/TabletAccountPage.h"
#include "data/PRMValidateTools.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBAlertView.h"

#include <string>

namespace {

constexpr double kCodePageX = 90;
constexpr double kCodePageWidth = 320;

std::shared_ptr<pf::TextField> codePageField(const char* name, const pf::Rect& frame, const char* hint, bool secure) {
    auto f = pf::TextField::create(frame);
    f->setName(name);
    f->setPlaceholder(hint);
    f->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    f->setSecureTextEntry(secure);
    return f;
}

template <class T>
void codePageBind(const std::shared_ptr<pf::Control>& control, const std::shared_ptr<T>& self, void (T::*method)(),
                  pf::ControlEvents event = pf::ControlEvent::TouchUpInside) {
    std::weak_ptr<T> weak = self;
    control->addTarget(
        weak,
        [weak, method](pf::Control&) {
            if (auto me = weak.lock()) (me.get()->*method)();
        },
        event);
}

} // namespace

TabletPhoneCodePage::~TabletPhoneCodePage() {
    if (m_countDownTimer) m_countDownTimer->invalidate();
    if (m_codeCheck) m_codeCheck->cancel();
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
}

void TabletPhoneCodePage::buildForm(const FieldNames& names) {
    auto self = sharedSelf<TabletPhoneCodePage>();
    auto root = view();
    auto back = TabletAccountPage::dress(*root);
    codePageBind(back, self, &TabletPhoneCodePage::backButtonClick);

    auto heading = pf::Label::create({0, 30, root->bounds().width(), 24});
    heading->setName("heading");
    heading->setText(names.heading);
    heading->setTextAlignment(pf::TextAlignment::Center);
    heading->setFont(pf::Font::boldSystemFont(18));
    heading->setTextColor(QBUtil::colorWithRed(179, 33, 33));

    m_phoneField = codePageField(names.phone, {kCodePageX, 90, kCodePageWidth, 40}, "手机号", false);
    m_phoneField->setKeyboardType(pf::KeyboardType::NumberPad);
    m_codeField = codePageField(names.code, {kCodePageX, 145, 190, 40}, "验证码", false);
    m_codeField->setKeyboardType(pf::KeyboardType::NumberPad);
    m_sendVerifyCodeButton = pf::Button::create(pf::ButtonType::Custom, {290, 145, 120, 40});
    m_sendVerifyCodeButton->setName("sendVerifyCodeButton");
    m_sendVerifyCodeButton->setBackgroundColor(QBUtil::colorWithRed(213, 67, 54));
    m_sendVerifyCodeButton->setTitleColor(pf::Color::whiteColor());
    m_sendVerifyCodeButton->setTitleColor(pf::Color::lightGray(), pf::ControlState::Disabled);
    m_sendVerifyCodeButton->titleLabel()->setFont(pf::Font::systemFont(14));
    m_sendVerifyCodeButton->layer().setCornerRadius(4);
    codePageBind(m_sendVerifyCodeButton, self, &TabletPhoneCodePage::sendVerifyCodeButtonClick);
    m_passwordField = codePageField(names.password, {kCodePageX, 200, kCodePageWidth, 40}, "密码", true);
    m_confirmField = codePageField(names.confirm, {kCodePageX, 255, kCodePageWidth, 40}, "确认密码", true);
    m_submitButton = pf::Button::create(pf::ButtonType::Custom, {kCodePageX, 320, kCodePageWidth, 40});
    m_submitButton->setName(names.submit);
    m_submitButton->setTitle(names.submitTitle);
    m_submitButton->setBackgroundColor(QBUtil::colorWithRed(213, 67, 54));
    m_submitButton->setTitleColor(pf::Color::whiteColor());
    m_submitButton->layer().setCornerRadius(4);
    codePageBind(m_submitButton, self, &TabletPhoneCodePage::submit);

    // Behind every control: a touch on the empty page ends the editing.
    auto behind = pf::Control::create(root->bounds());
    behind->setName("pageBackground");
    codePageBind(behind, self, &TabletPhoneCodePage::tapInView, pf::ControlEvent::TouchDown);
    root->addSubview(behind);
    for (const std::shared_ptr<pf::View>& v : std::initializer_list<std::shared_ptr<pf::View>>{
             back, heading, m_phoneField, m_codeField, m_sendVerifyCodeButton, m_passwordField, m_confirmField,
             m_submitButton})
        root->addSubview(v);

    // Loading proper.
    for (const auto& f : {m_phoneField, m_codeField, m_passwordField, m_confirmField}) f->setText("");
    m_sendVerifyCodeButton->setTitle("发送验证码");
    m_sendVerifyCodeButton->setEnabled(true);
}

void TabletPhoneCodePage::backButtonClick() {
    auto self = sharedSelf<TabletPhoneCodePage>();
    if (auto nav = navigationController()) (void)nav->popViewControllerAnimated(true);
}

void TabletPhoneCodePage::tapInView() {
    for (const auto& f : {m_phoneField, m_codeField, m_passwordField, m_confirmField}) (void)f->resignFirstResponder();
}

// MARK: Code

void TabletPhoneCodePage::forgetAcceptedCode() {
    m_verifyCodeIsRight = false;
    m_verifiedPhone.clear();
    m_verifyCode.clear();
}

void TabletPhoneCodePage::sendVerifyCodeButtonClick() {
    m_haveVerifyCode = false;
    forgetAcceptedCode();
    const std::string phone = m_phoneField->text();
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return showDialog(validator->phoneNumberError());
    m_sendVerifyCodeButton->setEnabled(false);
    m_isGetVerifyCode = true;
    QBAccountRequests::send(*m_serviceManager, QBAccountRequests::getVerifyCode2(phone, codeType()));
    m_totalSecound = kCountdownSeconds;
    if (m_countDownTimer) m_countDownTimer->invalidate();
    std::weak_ptr<TabletPhoneCodePage> weak = sharedSelf<TabletPhoneCodePage>();
    m_countDownTimer = pf::Environment::current().runLoop().scheduleTimer(1.0, true, [weak](pf::Timer&) {
        if (auto me = weak.lock()) me->countDownTime();
    });
}

void TabletPhoneCodePage::countDownTime() {
    if (m_totalSecound != 1) {
        --m_totalSecound;
        m_sendVerifyCodeButton->setTitle("发送验证码(" + std::to_string(m_totalSecound) + ")",
                                         pf::ControlState::Disabled);
        return;
    }
    if (m_countDownTimer) m_countDownTimer->invalidate();
    m_countDownTimer.reset();
    m_totalSecound = kCountdownSeconds;
    m_sendVerifyCodeButton->setEnabled(true);
    m_sendVerifyCodeButton->setTitle("发送验证码");
}

void TabletPhoneCodePage::resetCountdown() {
    if (m_countDownTimer) m_countDownTimer->invalidate();
    m_countDownTimer.reset();
    m_totalSecound = kCountdownSeconds;
    m_sendVerifyCodeButton->setEnabled(true);
    m_sendVerifyCodeButton->setTitle("发送验证码");
    m_sendVerifyCodeButton->setTitle("发送验证码(" + std::to_string(kCountdownSeconds) + ")",
                                     pf::ControlState::Disabled);
}

void TabletPhoneCodePage::requestDidFinished(const pf::Value& reply) {
    if (!m_isGetVerifyCode) return serveOwn(reply);
    m_isGetVerifyCode = false;
    const std::string result = QBAccountRequests::resultOf(reply);
    if (result == "1000") {
        m_haveVerifyCode = true;
        return;
    }
    if (result == "1013") showDialog("验证码短信发送失败");
    else if (result == "1014") showDialog("该手机号还未注册");
    else if (result == "1015") showDialog("该手机号码已注册");
    resetCountdown();
}

void TabletPhoneCodePage::requestDidFailed() {
    if (m_isGetVerifyCode) {
        m_isGetVerifyCode = false;
        resetCountdown();
    }
    failedOwn();
    showToast("网络连接失败");
}

// MARK: Next step

void TabletPhoneCodePage::submit() {
    const std::string phone = m_phoneField->text();
    const std::string password = m_passwordField->text();
    const std::string confirm = m_confirmField->text();
    const std::string code = m_codeField->text();
    if (phone.empty()) return showDialog("请输入手机号");
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return showDialog(validator->phoneNumberError());
    if (password.empty()) return showDialog("请设置密码");
    if (confirm.empty()) return showDialog("请确认密码");
    if (code.empty()) return showDialog("请输入验证码");
    if (password != confirm) return showDialog("两次密码输入不一致");
    if (m_verifyCodeIsRight && m_verifiedPhone != phone) forgetAcceptedCode();
    if (m_verifyCodeIsRight) return accepted(phone, password, m_verifyCode);
    if (!m_haveVerifyCode) return showToast("未收到验证码，请点击发送验证码");
    checking(true);
    m_checkingPhone = phone;
    m_checkingCode = code;
    if (m_codeCheck) m_codeCheck->cancel();
    m_codeCheck = pf::HttpRequest::requestWithURL(QBAccountRequests::phoneCodeVerify(code, phone).url());
    m_codeCheck->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<TabletPhoneCodePage>()));
    m_codeCheck->startAsynchronous();
}

void TabletPhoneCodePage::requestFinished(pf::HttpRequest& request) {
    checking(false);
    const std::string result =
        QBAccountRequests::resultOf(pf::parseJSON(request.responseString()).value_or(pf::Value()));
    m_codeCheck.reset();
    if (result == "1000") {
        // Only for the number it was checked with, and only while that number stays typed.
        if (m_checkingPhone != m_phoneField->text()) return;
        m_verifyCodeIsRight = true;
        m_verifiedPhone = m_checkingPhone;
        m_verifyCode = m_checkingCode;
        submit();
    } else if (result == "1007") {
        showToast("验证码输入有误");
    } else if (result == "1019") {
        showToast("验证码已经失效，请重新点击发送验证码");
    }
}

void TabletPhoneCodePage::requestFailed(pf::HttpRequest&) {
    m_codeCheck.reset();
    checking(false);
    showToast("网络连接失败");
}

// MARK: Messages

void TabletPhoneCodePage::showDialog(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void TabletPhoneCodePage::showToast(const std::string& text) {
    auto toast = CustomAlertView::initWithFrame({0, 354, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}
