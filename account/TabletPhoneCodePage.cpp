/*
 * Builds the tablet page for a phone number, an SMS code and a password typed twice, and leaves
 * the form logic to m_form. buildForm lays out the controls and hands the four fields and the
 * send-code button to m_form. A send-code tap starts m_form's code request on m_serviceManager,
 * and its countdown ticks come back through countDownTime. Replies on that manager go either to
 * the code request or to the subclass's serveOwn and failedOwn, depending on m_form.sending().
 * submit() either passes the filled values to accepted() or hands m_form this page as the delegate
 * of the code check.
 */
#include "account/TabletPhoneCodePage.h"

#include "account/QBAccountRequests.h"
#include "account/TabletAccountPage.h"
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
#include "widgets/ReplyTexts.h"

#include <string>

namespace {

// These are the left edge and width of the full-width rows. 90 + 320 = 410 is also where the
// send-code button ends (placed at 290, 120 wide), so it lines up with the rows.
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

} // namespace

// The delegate is emptied before cancelling, so no reply or failure from a request still in flight
// reaches a page being destroyed.
TabletPhoneCodePage::~TabletPhoneCodePage() {
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
}

void TabletPhoneCodePage::buildForm(const FieldNames& names) {
    auto self = sharedSelf<TabletPhoneCodePage>();
    auto root = view();
    auto back = TabletAccountPage::dress(*root);
    back->addTarget(self, &TabletPhoneCodePage::backButtonClick, pf::ControlEvent::TouchUpInside);

    auto heading = pf::Label::create({0, 30, root->bounds().width(), 24});
    heading->setName("heading");
    heading->setText(names.heading);
    heading->setTextAlignment(pf::TextAlignment::Center);
    heading->setFont(pf::Font::boldSystemFont(18));
    heading->setTextColor(QBUtil::colorWithRed(179, 33, 33));

    // Rows sit 55 points apart (90, 145, 200, 255). The code field is 190 wide and ends at 280, 10
    // points before the send-code button.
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
    m_sendVerifyCodeButton->addTarget(self, &TabletPhoneCodePage::sendVerifyCodeButtonClick,
                                      pf::ControlEvent::TouchUpInside);
    m_passwordField = codePageField(names.password, {kCodePageX, 200, kCodePageWidth, 40}, "密码", true);
    m_confirmField = codePageField(names.confirm, {kCodePageX, 255, kCodePageWidth, 40}, "确认密码", true);
    m_submitButton = pf::Button::create(pf::ButtonType::Custom, {kCodePageX, 320, kCodePageWidth, 40});
    m_submitButton->setName(names.submit);
    m_submitButton->setTitle(names.submitTitle);
    m_submitButton->setBackgroundColor(QBUtil::colorWithRed(213, 67, 54));
    m_submitButton->setTitleColor(pf::Color::whiteColor());
    m_submitButton->layer().setCornerRadius(4);
    m_submitButton->addTarget(self, &TabletPhoneCodePage::submit, pf::ControlEvent::TouchUpInside);

    // Behind every control: a touch on the empty page ends the editing.
    auto behind = pf::Control::create(root->bounds());
    behind->setName("pageBackground");
    behind->addTarget(self, &TabletPhoneCodePage::tapInView, pf::ControlEvent::TouchDown);
    // It is added before every other control, so it lies beneath them and gets only the touches
    // that land on none of them.
    root->addSubview(behind);
    for (const std::shared_ptr<pf::View>& v : std::initializer_list<std::shared_ptr<pf::View>>{
             back, heading, m_phoneField, m_codeField, m_sendVerifyCodeButton, m_passwordField, m_confirmField,
             m_submitButton})
        root->addSubview(v);

    // Loading proper.
    m_form.setUp(*this, {m_phoneField, m_codeField, m_passwordField, m_confirmField}, m_sendVerifyCodeButton);
    m_form.clear();
}

void TabletPhoneCodePage::backButtonClick() {
    // This holds a strong reference, so the page lives until this method returns even if the pop
    // drops the navigation controller's hold on it.
    auto self = sharedSelf<TabletPhoneCodePage>();
    if (auto nav = navigationController()) (void)nav->popViewControllerAnimated(true);
}

void TabletPhoneCodePage::tapInView() {
    for (const auto& f : {m_phoneField, m_codeField, m_passwordField, m_confirmField}) (void)f->resignFirstResponder();
}

// MARK: Code

void TabletPhoneCodePage::sendVerifyCodeButtonClick() {
    // The countdown callback holds the page weakly, so a running countdown neither keeps a closed
    // page alive nor ticks on a destroyed one. The subclass must have set m_serviceManager before
    // this tap, because it is dereferenced here.
    std::weak_ptr<TabletPhoneCodePage> weak = sharedSelf<TabletPhoneCodePage>();
    m_form.sendCode(*m_serviceManager, codeType(), [weak] {
        if (auto me = weak.lock()) me->countDownTime();
    });
}

void TabletPhoneCodePage::countDownTime() { m_form.tick(); }

void TabletPhoneCodePage::requestDidFinished(const pf::Value& reply) {
    // While m_form is not sending a code, the reply belongs to the subclass's own request and goes
    // to serveOwn.
    if (!m_form.sending()) return serveOwn(reply);
    m_form.serveCode(QBAccountRequests::resultOf(reply));
}

void TabletPhoneCodePage::requestDidFailed() {
    // The failure goes to m_form first, then to the subclass, and the network toast shows either
    // way.
    m_form.sendFailed();
    failedOwn();
    showToast(ReplyTexts::kNetworkError);
}

// MARK: Next step

void TabletPhoneCodePage::submit() {
    if (auto filled =
            m_form.submit(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<TabletPhoneCodePage>())))
        accepted(filled->phone, filled->password, filled->code);
}

void TabletPhoneCodePage::requestFinished(pf::HttpRequest& request) {
    // A check that m_form approves runs submit() again, which now finds the code accepted and
    // reaches accepted().
    if (m_form.checkFinished(request)) submit();
}

void TabletPhoneCodePage::requestFailed(pf::HttpRequest&) { m_form.checkFailed(); }

// MARK: Messages

void TabletPhoneCodePage::showDialog(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void TabletPhoneCodePage::showToast(const std::string& text) {
    // The toast is a 60-point strip across the page's full width at y 354.
    auto toast = CustomAlertView::initWithFrame({0, 354, view()->frame().width(), 60}, text);
    view()->addSubview(toast);
    toast->show();
}
