#include "platform/foundation/Locale.h"

#include "platform/foundation/Environment.h"

#include <unicode/uloc.h>

namespace pf {

namespace {
// A phone of the channel's audience; an environment may say otherwise.
constexpr const char* kDeviceLocale = "zh_CN";
} // namespace

std::string Locale::current() {
    if (!Environment::exists()) return kDeviceLocale;
    const std::string& id = Environment::current().locale();
    return id.empty() ? kDeviceLocale : id;
}

void Locale::setCurrent(const std::string& id) { Environment::current().setLocale(id); }

std::string Locale::languageCode(const std::string& locale) {
    if (locale.empty()) return {};
    char buffer[ULOC_LANG_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getLanguage(locale.c_str(), buffer, ULOC_LANG_CAPACITY, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) return {};
    return std::string(buffer, static_cast<size_t>(length));
}

LanguageDirection Locale::characterDirection(const std::string& language) {
    if (language.empty()) return LanguageDirection::Unknown;
    UErrorCode status = U_ZERO_ERROR;
    ULayoutType layout = uloc_getCharacterOrientation(language.c_str(), &status);
    if (U_FAILURE(status)) return LanguageDirection::Unknown;
    switch (layout) {
    case ULOC_LAYOUT_LTR: return LanguageDirection::LeftToRight;
    case ULOC_LAYOUT_RTL: return LanguageDirection::RightToLeft;
    case ULOC_LAYOUT_TTB: return LanguageDirection::TopToBottom;
    case ULOC_LAYOUT_BTT: return LanguageDirection::BottomToTop;
    default: return LanguageDirection::Unknown;
    }
}

} // namespace pf
