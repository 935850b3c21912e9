#pragma once
// Phone-number and e-mail checks. The instance form keeps the reason of its last failure,
// which the account screens show.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class PRMValidateTools {
public:
    static std::shared_ptr<PRMValidateTools> create();

    // A mainland mobile number: 11 digits beginning 13x, 147, 15x but 154, or 18x. On a
    // failure phoneNumberError is "手机号不能为空", "号码位数不正确" or "该号码是无效号码".
    bool validatePhoneNumber(const std::optional<std::string>& text);
    const std::string& phoneNumberError() const { return m_phoneNumberError; }

    // The class form of validatePhoneNumber: the same answer without a reason.
    static bool isValidPhoneNumber(const std::optional<std::string>& text);
    // The whole text is an e-mail address.
    static bool validateEmail(std::string_view text);

private:
    std::string m_phoneNumberError;
};
