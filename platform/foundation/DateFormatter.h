#pragma once
// Date texts by ICU pattern ("yyyy-MM-dd HH:mm"), locale ("en_US", "zh_CN") and time zone.
// An empty zone means the default zone at the time of use; an empty locale "en_US_POSIX".
// A date or time style instead of a pattern uses the locale's own pattern for that style.
// A formatter that follows the device is given Locale::current().
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

enum class DateFormatterStyle { None, Short, Medium, Long, Full };

class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string pattern, std::string locale = "", std::string zone = "");
    // One formatter of the pattern and locale (default zone) kept for the environment's life:
    // an ICU formatter costs far more to build than to use.
    static const DateFormatter& shared(const std::string& pattern, const std::string& locale = "");
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);

    void setDateFormat(std::string pattern);
    void setLocale(std::string locale);
    void setTimeZone(std::string zone);
    // Setting a style other than None replaces the pattern; setting a pattern clears both.
    void setDateStyle(DateFormatterStyle style);
    void setTimeStyle(DateFormatterStyle style);
    DateFormatterStyle dateStyle() const { return m_dateStyle; }
    DateFormatterStyle timeStyle() const { return m_timeStyle; }
    // The pattern in use: the one set, or the styles' pattern in the locale.
    std::string dateFormat() const;

    // The locale's pattern for a template of fields in any order ("yyyyLLLL" in "zh_CN":
    // the year and the month in Chinese order); empty when ICU has none.
    static std::string dateFormatFromTemplate(const std::string& fields, const std::string& locale);

    std::string format(double secondsSince1970) const;
    // Nullopt when the text does not match the pattern as a whole.
    [[nodiscard]] std::optional<double> parse(std::string_view text) const;

private:
    struct Impl;
    Impl& impl() const;
    bool usesStyles() const;

    std::string m_pattern;
    std::string m_locale;
    std::string m_zone;
    DateFormatterStyle m_dateStyle = DateFormatterStyle::None;
    DateFormatterStyle m_timeStyle = DateFormatterStyle::None;
    mutable std::unique_ptr<Impl> m_impl; // ICU formatter, rebuilt when a setting changes
};

} // namespace pf
