#pragma once
// What the tablet registration and recovery pages share: a phone number, an SMS code and a
// password typed twice; the send-code button with its 60-second countdown; the code check
// by the user server. An accepted code holds only for the number it was checked with: a
// new code request or another number makes the next tap check again.
#include "account/PhoneCodeForm.h"
#include "data/QBServiceManager.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class TabletPhoneCodePage : public pf::ViewController,
                            public QBServiceManagerDelegate,
                            public pf::HttpRequestDelegate,
                            public PhoneCodeForm::Page {
public:
    static constexpr int kCountdownSeconds = SendCodeCountdown::kSeconds;

    explicit TabletPhoneCodePage(Token token) : pf::ViewController(token) {}
    ~TabletPhoneCodePage() override;

    void sendVerifyCodeButtonClick();
    void backButtonClick();
    void tapInView();
    void countDownTime();

    bool isGetVerifyCode() const { return m_form.sending(); }
    bool haveVerifyCode() const { return m_form.haveCode(); }
    bool verifyCodeIsRight() const { return m_form.accepted(); }
    int totalSecound() const { return m_form.seconds(); }
    const std::shared_ptr<pf::Button>& sendVerifyCodeButton() const { return m_sendVerifyCodeButton; }

    // QBServiceManagerDelegate: the code request first, then the page's own.
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;
    // The code check's plain request.
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;

protected:
    struct FieldNames {
        const char* phone;
        const char* code;
        const char* password;
        const char* confirm;
        const char* submit;
        const char* submitTitle;
        const char* heading;
    };

    // Builds the page's controls; the submit button runs submit().
    void buildForm(const FieldNames& names);
    // The checks of the next step, then accepted(), the code check, or the toast.
    void submit();
    void resetCountdown() { m_form.resetCountdown(); }
    void showDialog(const std::string& text) override;
    void showToast(const std::string& text) override;

    virtual int codeType() const = 0;
    // The code was accepted for the typed number.
    virtual void accepted(const std::string& phone, const std::string& password, const std::string& code) = 0;
    void checking(bool) override {}
    // A reply of the page's manager that is not the code request's.
    virtual void serveOwn(const pf::Value&) {}
    // A failure of the page's manager, after the code request's part.
    virtual void failedOwn() {}

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<pf::TextField> m_phoneField, m_codeField, m_passwordField, m_confirmField;
    std::shared_ptr<pf::Button> m_sendVerifyCodeButton, m_submitButton;

private:
    PhoneCodeForm m_form;
};
