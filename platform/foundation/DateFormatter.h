#pragma once
// Date texts by ICU pattern ("yyyy-MM-dd HH:mm"), locale ("en_US", "zh_CN") and time zone.
// An empty zone means the default zone at the time of use; an empty locale "en_US_POSIX".
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string pattern, std::string locale = "", std::string zone = "");
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);

    void setDateFormat(std::string pattern);
    void setLocale(std::string locale);
    void setTimeZone(std::string zone);
    const std::string& dateFormat() const { return m_pattern; }

    std::string format(double secondsSince1970) const;
    // Nullopt when the text does not match the pattern as a whole.
    [[nodiscard]] std::optional<double> parse(std::string_view text) const;

private:
    struct Impl;
    Impl& impl() const;

    std::string m_pattern;
    std::string m_locale;
    std::string m_zone;
    mutable std::unique_ptr<Impl> m_impl; // ICU formatter, rebuilt when a setting changes
};

} // namespace pf
