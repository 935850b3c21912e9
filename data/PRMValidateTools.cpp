#include "data/PRMValidateTools.h"

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace {

const char* const kEmptyNumber = "手机号不能为空";
const char* const kWrongLength = "号码位数不正确";
const char* const kInvalidNumber = "该号码是无效号码";

// ASCII digits only: a number in other digits is no number the servers take.
bool matchesMobilePattern(std::string_view text) {
    static const char* kPattern = "^((13[0-9])|(147)|(15[0-35-9])|(18[0-9]))[0-9]{8}$";
    return pf::Regex(kPattern).matches(text);
}

} // namespace

std::shared_ptr<PRMValidateTools> PRMValidateTools::create() { return std::make_shared<PRMValidateTools>(); }

bool PRMValidateTools::validatePhoneNumber(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        m_phoneNumberError = kEmptyNumber;
        return false;
    }
    if (pf::utf16Length(*text) != 11) {
        m_phoneNumberError = kWrongLength;
        return false;
    }
    if (!matchesMobilePattern(*text)) {
        m_phoneNumberError = kInvalidNumber;
        return false;
    }
    return true;
}

bool PRMValidateTools::isValidPhoneNumber(const std::optional<std::string>& text) {
    return PRMValidateTools().validatePhoneNumber(text);
}

bool PRMValidateTools::validateEmail(std::string_view text) {
    static const char* kPattern = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}";
    return pf::Regex(kPattern).matches(text);
}
