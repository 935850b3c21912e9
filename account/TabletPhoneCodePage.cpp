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
    m_countdown.stop();
    m_check.cancel();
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
    m_countdown.setButton(m_sendVerifyCodeButton);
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

void TabletPhoneCodePage::sendVerifyCodeButtonClick() {
    m_haveVerifyCode = false;
    m_check.forget();
    const std::string phone = m_phoneField->text();
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return showDialog(validator->phoneNumberError());
    m_sendVerifyCodeButton->setEnabled(false);
    m_isGetVerifyCode = true;
    QBAccountRequests::send(*m_serviceManager, QBAccountRequests::getVerifyCode2(phone, codeType()));
    std::weak_ptr<TabletPhoneCodePage> weak = sharedSelf<TabletPhoneCodePage>();
    m_countdown.start([weak] {
        if (auto me = weak.lock()) me->countDownTime();
    });
}

void TabletPhoneCodePage::countDownTime() {
    if (!m_countdown.tick()) m_countdown.finish();
}

void TabletPhoneCodePage::resetCountdown() { m_countdown.reset(); }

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
    if (m_check.holdsFor(phone)) return accepted(phone, password, m_check.code());
    if (!m_haveVerifyCode) return showToast("未收到验证码，请点击发送验证码");
    checking(true);
    m_check.start(phone, code, std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<TabletPhoneCodePage>()));
}

void TabletPhoneCodePage::requestFinished(pf::HttpRequest& request) {
    checking(false);
    std::string refusal;
    if (m_check.finished(request, m_phoneField->text(), refusal)) submit();
    else if (!refusal.empty()) showToast(refusal);
}

void TabletPhoneCodePage::requestFailed(pf::HttpRequest&) {
    m_check.failed();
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
