/*
 * Tracks one check of an SMS code with the user server and remembers the phone and code it
 * accepted. start() sends the PhoneCodeVerify request and records the pair being checked. The
 * delegate's reply is then passed to finished(), which accepts that pair only when the number
 * typed now is the one that was checked. holdsFor() and forget() drop an acceptance once the
 * number changes.
 */
#include "account/PhoneCodeCheck.h"

#include "account/QBAccountRequests.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestDelegate.h"

void PhoneCodeCheck::forget() {
    m_accepted = false;
    m_phone.clear();
    m_code.clear();
}

bool PhoneCodeCheck::holdsFor(const std::string& phone) {
    if (m_accepted && m_phone != phone) forget();
    return m_accepted;
}

void PhoneCodeCheck::start(const std::string& phone, const std::string& code,
                           std::shared_ptr<pf::HttpRequestDelegate> delegate) {
    m_checkingPhone = phone;
    m_checkingCode = code;
    cancel();
    m_request = pf::HttpRequest::requestWithURL(QBAccountRequests::phoneCodeVerify(code, phone).url());
    m_request->setDelegate(std::move(delegate));
    m_request->startAsynchronous();
}

void PhoneCodeCheck::cancel() {
    if (m_request) m_request->cancel();
    m_request.reset();
}

bool PhoneCodeCheck::finished(pf::HttpRequest& request, const std::string& typedPhone, std::string& refusal) {
    const std::string result =
        QBAccountRequests::resultOf(pf::parseJSON(request.responseString()).value_or(pf::Value()));
    m_request.reset();
    refusal.clear();
    if (result == "1000") {
        // The number was edited while the check ran, so nothing is accepted and no refusal is
        // given.
        if (m_checkingPhone != typedPhone) return false;
        m_accepted = true;
        m_phone = m_checkingPhone;
        m_code = m_checkingCode;
        return true;
    }
    if (result == "1007") refusal = "验证码输入有误";
    else if (result == "1019") refusal = "验证码已经失效，请重新点击发送验证码";
    return false;
}
