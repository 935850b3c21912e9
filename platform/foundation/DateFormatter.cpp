#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TimeZone.h"

#include <unicode/udat.h>
#include <unicode/udatpg.h>

#include <cmath>
#include <functional>
#include <thread>
#include <unordered_map>

namespace pf {

namespace {

UDateFormatStyle icuStyle(DateFormatterStyle style) {
    switch (style) {
    case DateFormatterStyle::Short: return UDAT_SHORT;
    case DateFormatterStyle::Medium: return UDAT_MEDIUM;
    case DateFormatterStyle::Long: return UDAT_LONG;
    case DateFormatterStyle::Full: return UDAT_FULL;
    case DateFormatterStyle::None: break;
    }
    return UDAT_NONE;
}

// ICU's output into a text, growing the buffer once when it is too small.
template <class Fill>
std::string icuText(Fill fill) {
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = fill(buffer, 256, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && length > 0) {
        std::u16string big(static_cast<size_t>(length) + 1, u'\0');
        status = U_ZERO_ERROR;
        length = fill(reinterpret_cast<UChar*>(big.data()), static_cast<int32_t>(big.size()), &status);
        if (U_FAILURE(status) || length < 0 || length > static_cast<int32_t>(big.size())) return {};
        big.resize(static_cast<size_t>(length));
        return fromUTF16(big);
    }
    if (U_FAILURE(status) || length < 0 || length > 256) return {};
    return fromUTF16(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length)));
}

} // namespace

struct DateFormatter::Impl {
    std::shared_ptr<UDateFormat> format;
    std::string zone; // the zone it was built for
    std::thread::id thread; // the one whose formatters it shares
};

namespace {

// ICU formatters opened on this thread, by locale, zone and pattern or styles: opening one
// loads the locale's data and costs far more than a format. Formatters on one thread are
// never used at once, and none is changed once open, so they are shared.
std::shared_ptr<UDateFormat> openedFormatter(const std::string& key, const std::function<UDateFormat*()>& open) {
    thread_local std::unordered_map<std::string, std::shared_ptr<UDateFormat>> opened;
    if (auto it = opened.find(key); it != opened.end()) return it->second;
    std::shared_ptr<UDateFormat> format(open(), [](UDateFormat* f) {
        if (f) udat_close(f);
    });
    if (!format) return nullptr;
    // Patterns come from code, not data; the bound only guards against a stray loop.
    if (opened.size() >= 256) opened.clear();
    opened.emplace(key, format);
    return format;
}

} // namespace

DateFormatter::DateFormatter() = default;

DateFormatter::DateFormatter(std::string pattern, std::string locale, std::string zone)
    : m_pattern(std::move(pattern)), m_locale(std::move(locale)), m_zone(std::move(zone)) {}

DateFormatter::~DateFormatter() = default;

const DateFormatter& DateFormatter::shared(const std::string& pattern, const std::string& locale) {
    return *Environment::current().shared<DateFormatter>(
        "DateFormatter:" + locale + "|" + pattern, [&] { return std::make_shared<DateFormatter>(pattern, locale); });
}

DateFormatter::DateFormatter(const DateFormatter& other)
    : m_pattern(other.m_pattern), m_locale(other.m_locale), m_zone(other.m_zone), m_dateStyle(other.m_dateStyle),
      m_timeStyle(other.m_timeStyle) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) {
        m_pattern = other.m_pattern;
        m_locale = other.m_locale;
        m_zone = other.m_zone;
        m_dateStyle = other.m_dateStyle;
        m_timeStyle = other.m_timeStyle;
        m_impl.reset();
    }
    return *this;
}

void DateFormatter::setDateFormat(std::string pattern) {
    m_pattern = std::move(pattern);
    m_dateStyle = m_timeStyle = DateFormatterStyle::None;
    m_impl.reset();
}

void DateFormatter::setDateStyle(DateFormatterStyle style) {
    m_dateStyle = style;
    m_impl.reset();
}

void DateFormatter::setTimeStyle(DateFormatterStyle style) {
    m_timeStyle = style;
    m_impl.reset();
}

bool DateFormatter::usesStyles() const {
    return m_dateStyle != DateFormatterStyle::None || m_timeStyle != DateFormatterStyle::None;
}

std::string DateFormatter::dateFormat() const {
    if (!usesStyles()) return m_pattern;
    Impl& i = impl();
    if (!i.format) return {};
    return icuText([&](UChar* out, int32_t capacity, UErrorCode* status) {
        return udat_toPattern(i.format.get(), false, out, capacity, status);
    });
}

std::string DateFormatter::dateFormatFromTemplate(const std::string& fields, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    CHandle<UDateTimePatternGenerator, &udatpg_close> generator(
        udatpg_open(locale.empty() ? "en_US_POSIX" : locale.c_str(), &status));
    if (U_FAILURE(status) || fields.empty()) return {};
    const std::u16string skeleton = toUTF16(fields);
    return icuText([&](UChar* out, int32_t capacity, UErrorCode* s) {
        return udatpg_getBestPattern(generator.get(), reinterpret_cast<const UChar*>(skeleton.data()),
                                     static_cast<int32_t>(skeleton.size()), out, capacity, s);
    });
}

void DateFormatter::setLocale(std::string locale) {
    m_locale = std::move(locale);
    m_impl.reset();
}

void DateFormatter::setTimeZone(std::string zone) {
    m_zone = std::move(zone);
    m_impl.reset();
}

DateFormatter::Impl& DateFormatter::impl() const {
    std::string zone = m_zone.empty() ? TimeZone::defaultZone() : m_zone;
    const std::thread::id thread = std::this_thread::get_id();
    if (m_impl && m_impl->zone == zone && m_impl->thread == thread) return *m_impl;
    m_impl = std::make_unique<Impl>();
    m_impl->zone = zone;
    m_impl->thread = thread;
    std::string locale = m_locale.empty() ? "en_US_POSIX" : m_locale;
    std::string key = locale + '\n' + zone + '\n';
    key += usesStyles() ? std::string{'\0', static_cast<char>(m_dateStyle), static_cast<char>(m_timeStyle)} : m_pattern;
    m_impl->format = openedFormatter(key, [&]() -> UDateFormat* {
        std::u16string z = toUTF16(zone);
        std::u16string p = toUTF16(m_pattern);
        UErrorCode status = U_ZERO_ERROR;
        UDateFormat* format = nullptr;
        if (usesStyles()) {
            format = udat_open(icuStyle(m_timeStyle), icuStyle(m_dateStyle), locale.c_str(),
                               reinterpret_cast<const UChar*>(z.data()), static_cast<int32_t>(z.size()), nullptr, -1,
                               &status);
        } else {
            format = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), reinterpret_cast<const UChar*>(z.data()),
                               static_cast<int32_t>(z.size()), reinterpret_cast<const UChar*>(p.data()),
                               static_cast<int32_t>(p.size()), &status);
        }
        if (U_FAILURE(status)) {
            if (format) udat_close(format);
            return nullptr;
        }
        // The platform's formatters are strict by default.
        udat_setLenient(format, false);
        return format;
    });
    return *m_impl;
}

std::string DateFormatter::format(double secondsSince1970) const {
    Impl& i = impl();
    if (!i.format || !std::isfinite(secondsSince1970)) return {};
    const UDate ms = std::floor(secondsSince1970 * 1000.0);
    return icuText([&](UChar* out, int32_t capacity, UErrorCode* status) {
        return udat_format(i.format.get(), ms, out, capacity, nullptr, status);
    });
}

std::optional<double> DateFormatter::parse(std::string_view text) const {
    Impl& i = impl();
    if (!i.format || text.empty()) return std::nullopt;
    std::u16string u = toUTF16(text);
    int32_t position = 0;
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = udat_parse(i.format.get(), reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()),
                          &position, &status);
    if (U_FAILURE(status) || position != static_cast<int32_t>(u.size())) return std::nullopt;
    return ms / 1000.0;
}

} // namespace pf
