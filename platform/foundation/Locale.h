#pragma once
// Locales by ICU id ("zh_CN", "en_US"). The device's locale is kept in the environment, so
// tests can set it; the calendar's week rules and the formatters that follow the device
// read it from there.
#include <string>

namespace pf {

enum class LanguageDirection { Unknown, LeftToRight, RightToLeft, TopToBottom, BottomToTop };

class Locale {
public:
    // The device's locale.
    static std::string current();
    static void setCurrent(const std::string& id);
    // The language part of an id ("zh" of "zh_CN"); empty for an empty id.
    static std::string languageCode(const std::string& locale);
    // The direction the characters of a language run in ("ar" right to left).
    static LanguageDirection characterDirection(const std::string& language);
};

} // namespace pf
