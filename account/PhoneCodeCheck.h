#pragma once
// The user server's check of a typed SMS code. An accepted code holds only for the number it
// was checked with, and only while that number stays typed.
#include "platform/Forward.h"

#include <memory>
#include <string>

namespace pf {
class HttpRequestDelegate;
} // namespace pf

class PhoneCodeCheck {
public:
    bool accepted() const { return m_accepted; }
    const std::string& phone() const { return m_phone; }
    const std::string& code() const { return m_code; }

    void forget();
    // Whether the accepted code holds for phone; forgets it when it does not.
    bool holdsFor(const std::string& phone);
    // Asks the server about code for phone; the reply goes to delegate.
    void start(const std::string& phone, const std::string& code, std::shared_ptr<pf::HttpRequestDelegate> delegate);
    void cancel();
    // Reads the check's reply: true when the code now holds for typedPhone. Otherwise refusal
    // holds the toast to show, or stays empty.
    bool finished(pf::HttpRequest& request, const std::string& typedPhone, std::string& refusal);
    // The check's request failed.
    void failed() { m_request.reset(); }

private:
    std::shared_ptr<pf::HttpRequest> m_request;
    bool m_accepted = false;
    std::string m_phone, m_code, m_checkingPhone, m_checkingCode;
};
