/*
 * Drives the phone-code form through its Page. sendCode() validates the number, sends the code
 * request and starts the button countdown, and serveCode() or sendFailed() ends that wait.
 * submit() runs the field checks and then either returns the filled form or starts a code check.
 * m_haveCode decides whether a check may start at all. The PhoneCodeCheck member keeps the
 * accepted pair between submit() and checkFinished().
 */
#include "account/PhoneCodeForm.h"

#include "account/QBAccountRequests.h"
#include "data/PRMValidateTools.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "widgets/ReplyTexts.h"

// Stops the countdown's timer and drops a running check, so no tick or check request outlives the
// form.
PhoneCodeForm::~PhoneCodeForm() {
    m_countdown.stop();
    m_check.cancel();
}

void PhoneCodeForm::setUp(Page& page, Fields fields, std::shared_ptr<pf::Button> sendButton) {
    m_page = &page;
    m_fields = std::move(fields);
    m_sendButton = std::move(sendButton);
    m_countdown.setButton(m_sendButton);
}

void PhoneCodeForm::clear() {
    for (const auto& f : {m_fields.phone, m_fields.code, m_fields.password, m_fields.confirm}) f->setText("");
    m_sendButton->setTitle("发送验证码");
    m_sendButton->setEnabled(true);
    m_check.forget();
}

void PhoneCodeForm::sendCode(QBServiceManager& manager, int type, std::function<void()> tick) {
    // Both are cleared before validation, so even a refused number leaves no code or acceptance
    // from the previous request.
    m_haveCode = false;
    m_check.forget();
    const std::string phone = m_fields.phone->text();
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return m_page->showDialog(validator->phoneNumberError());
    m_sendButton->setEnabled(false);
    m_sending = true;
    QBAccountRequests::send(manager, QBAccountRequests::getVerifyCode2(phone, type));
    m_countdown.start(std::move(tick));
}

void PhoneCodeForm::tick() {
    // A false tick means the count ran out, and finish() then ends the countdown.
    if (!m_countdown.tick()) m_countdown.finish();
}

void PhoneCodeForm::serveCode(const std::string& result) {
    m_sending = false;
    if (result == "1000") {
        m_haveCode = true;
        return;
    }
    // Any other result shows nothing, but every failed result still resets the countdown.
    if (result == "1013") m_page->showDialog("验证码短信发送失败");
    else if (result == "1014") m_page->showDialog("该手机号还未注册");
    else if (result == "1015") m_page->showDialog("该手机号码已注册");
    resetCountdown();
}

void PhoneCodeForm::sendFailed() {
    // Ignored unless a code request is waiting, since the page's failed request may be a different
    // one.
    if (!m_sending) return;
    m_sending = false;
    resetCountdown();
}

std::optional<PhoneCodeForm::Filled> PhoneCodeForm::submit(const std::shared_ptr<pf::HttpRequestDelegate>& delegate) {
    const std::string phone = m_fields.phone->text();
    const std::string password = m_fields.password->text();
    const std::string confirm = m_fields.confirm->text();
    const std::string code = m_fields.code->text();
    auto refuse = [this](const std::string& text) -> std::optional<Filled> {
        m_page->showDialog(text);
        return std::nullopt;
    };
    if (phone.empty()) return refuse("请输入手机号");
    auto validator = PRMValidateTools::create();
    if (!validator->validatePhoneNumber(phone)) return refuse(validator->phoneNumberError());
    if (password.empty()) return refuse("请设置密码");
    if (confirm.empty()) return refuse("请确认密码");
    if (code.empty()) return refuse("请输入验证码");
    if (password != confirm) return refuse("两次密码输入不一致");
    // The returned code is the accepted one, not the field's current text.
    if (m_check.holdsFor(phone)) return Filled{phone, password, m_check.code()};
    if (!m_haveCode) {
        m_page->showToast("未收到验证码，请点击发送验证码");
        return std::nullopt;
    }
    // The check's reply comes back through delegate and is read by checkFinished().
    m_page->checking(true);
    m_check.start(phone, code, delegate);
    return std::nullopt;
}

bool PhoneCodeForm::checkFinished(pf::HttpRequest& request) {
    m_page->checking(false);
    std::string refusal;
    // Compared with the number typed now, so editing the number during the check yields false.
    if (m_check.finished(request, m_fields.phone->text(), refusal)) return true;
    if (!refusal.empty()) m_page->showToast(refusal);
    return false;
}

void PhoneCodeForm::checkFailed() {
    m_check.failed();
    m_page->checking(false);
    m_page->showToast(ReplyTexts::kNetworkError);
}
