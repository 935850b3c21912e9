#pragma once
// The registration and recovery form's rules, on the phone "me" tab and the tablet pages
// alike: the send-code request with the button's countdown, the checks of the next step in
// their order, and the code check by the user server. An accepted code holds only for the
// number it was checked with: a new code request or another number makes the next step check
// again.
#include "account/PhoneCodeCheck.h"
#include "account/SendCodeCountdown.h"
#include "platform/Forward.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QBServiceManager;

class PhoneCodeForm {
public:
    // What the form's page shows and does for it.
    class Page {
    public:
        virtual void showDialog(const std::string& text) = 0;
        virtual void showToast(const std::string& text) = 0;
        // The code check's request starts (true) or ends.
        virtual void checking(bool on) = 0;

    protected:
        ~Page() = default;
    };
    struct Fields {
        std::shared_ptr<pf::TextField> phone, code, password, confirm;
    };
    // What an accepted code was checked for.
    struct Filled {
        std::string phone, password, code;
    };

    PhoneCodeForm() = default;
    PhoneCodeForm(const PhoneCodeForm&) = delete;
    PhoneCodeForm& operator=(const PhoneCodeForm&) = delete;
    ~PhoneCodeForm();

    // The page owns the form, so it outlives it.
    void setUp(Page& page, Fields fields, std::shared_ptr<pf::Button> sendButton);
    const Fields& fields() const { return m_fields; }

    // Empty fields, the send button enabled with its plain title, no accepted code.
    void clear();
    // Asks for a code of the type to the typed number, the button counting down a minute;
    // tick runs every second and calls tick() while the page lives.
    void sendCode(QBServiceManager& manager, int type, std::function<void()> tick);
    void tick();
    // Whether the code request is waiting for its reply.
    bool sending() const { return m_sending; }
    // The code request's reply.
    void serveCode(const std::string& result);
    // The page's request failed: a waiting code request ends with the button back.
    void sendFailed();
    void resetCountdown() { m_countdown.reset(); }

    // The next step's checks: the filled form when its code holds, else the code check is
    // started (its reply goes to delegate) or the refusal shown.
    std::optional<Filled> submit(const std::shared_ptr<pf::HttpRequestDelegate>& delegate);
    // The code check's reply: true when the code now holds and the page goes on.
    bool checkFinished(pf::HttpRequest& request);
    void checkFailed();
    // Another number typed: an accepted code of the former one no longer holds.
    void phoneEdited(const std::string& phone) { (void)m_check.holdsFor(phone); }

    bool haveCode() const { return m_haveCode; }
    bool accepted() const { return m_check.accepted(); }
    const std::string& code() const { return m_check.code(); }
    void forget() { m_check.forget(); }
    int seconds() const { return m_countdown.seconds(); }

private:
    Page* m_page = nullptr;
    Fields m_fields;
    std::shared_ptr<pf::Button> m_sendButton;
    PhoneCodeCheck m_check;
    SendCodeCountdown m_countdown;
    bool m_sending = false;
    bool m_haveCode = false;
};
