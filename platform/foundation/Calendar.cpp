#include "platform/foundation/Calendar.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TimeZone.h"

#include <unicode/ucal.h>

#include <cmath>

namespace pf {

namespace {

using CalendarPtr = CHandle<UCalendar, &ucal_close>;

// A Gregorian calendar in zone (empty: the default zone) set to the given time. Null only
// when ICU cannot make one at all.
CalendarPtr open(double secondsSince1970, const std::string& zone) {
    std::u16string id = toUTF16(zone.empty() ? TimeZone::defaultZone() : zone);
    UErrorCode status = U_ZERO_ERROR;
    CalendarPtr cal(ucal_open(reinterpret_cast<const UChar*>(id.data()), static_cast<int32_t>(id.size()),
                              "en_US_POSIX@calendar=gregorian", UCAL_GREGORIAN, &status));
    if (U_FAILURE(status)) return nullptr;
    ucal_setMillis(cal.get(), std::floor(secondsSince1970 * 1000.0), &status);
    return cal;
}

int field(UCalendar* cal, UCalendarDateFields f) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t v = ucal_get(cal, f, &status);
    return U_FAILURE(status) ? 0 : v;
}

double millisOf(UCalendar* cal, double fallback) {
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = ucal_getMillis(cal, &status);
    return U_FAILURE(status) ? fallback : ms / 1000.0;
}

double added(double t, UCalendarDateFields f, int amount, const std::string& zone) {
    auto cal = open(t, zone);
    if (!cal) return t;
    UErrorCode status = U_ZERO_ERROR;
    ucal_add(cal.get(), f, amount, &status);
    // Keep the fraction of a second the calendar does not carry.
    return U_FAILURE(status) ? t : millisOf(cal.get(), t) + (t * 1000.0 - std::floor(t * 1000.0)) / 1000.0;
}

// Whole units of field f from a to b.
int difference(double a, double b, UCalendarDateFields f, const std::string& zone) {
    auto cal = open(a, zone);
    if (!cal || !std::isfinite(a) || !std::isfinite(b)) return 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t d = ucal_getFieldDifference(cal.get(), std::floor(b * 1000.0), f, &status);
    return U_FAILURE(status) ? 0 : d;
}

} // namespace

DateComponents Calendar::components(double secondsSince1970, const std::string& zone) {
    DateComponents c;
    auto cal = open(secondsSince1970, zone);
    if (!cal) return c;
    int era = field(cal.get(), UCAL_ERA);
    c.year = field(cal.get(), UCAL_YEAR);
    if (era == 0) c.year = 1 - c.year; // years before 1 AD counted astronomically
    c.month = field(cal.get(), UCAL_MONTH) + 1;
    c.day = field(cal.get(), UCAL_DATE);
    c.hour = field(cal.get(), UCAL_HOUR_OF_DAY);
    c.minute = field(cal.get(), UCAL_MINUTE);
    c.second = field(cal.get(), UCAL_SECOND);
    c.weekday = field(cal.get(), UCAL_DAY_OF_WEEK);
    return c;
}

double Calendar::date(const DateComponents& c, const std::string& zone) {
    auto cal = open(0, zone);
    if (!cal) return 0;
    UErrorCode status = U_ZERO_ERROR;
    ucal_clear(cal.get());
    ucal_setDateTime(cal.get(), c.year, c.month - 1, c.day, c.hour, c.minute, c.second, &status);
    return U_FAILURE(status) ? 0 : millisOf(cal.get(), 0);
}

double Calendar::addDays(double t, int days, const std::string& zone) { return added(t, UCAL_DATE, days, zone); }

double Calendar::addMonths(double t, int months, const std::string& zone) { return added(t, UCAL_MONTH, months, zone); }

double Calendar::startOfDay(double t, const std::string& zone) {
    DateComponents c = components(t, zone);
    c.hour = c.minute = c.second = 0;
    return date(c, zone);
}

bool Calendar::isSameDay(double a, double b, const std::string& zone) {
    DateComponents x = components(a, zone);
    DateComponents y = components(b, zone);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

int Calendar::secondsFromGMT(double t, const std::string& zone) {
    auto cal = open(t, zone);
    if (!cal) return 0;
    return (field(cal.get(), UCAL_ZONE_OFFSET) + field(cal.get(), UCAL_DST_OFFSET)) / 1000;
}

int Calendar::monthsBetween(double a, double b, const std::string& zone) { return difference(a, b, UCAL_MONTH, zone); }

int Calendar::daysBetween(double a, double b, const std::string& zone) { return difference(a, b, UCAL_DATE, zone); }

int Calendar::daysInMonth(double t, const std::string& zone) {
    auto cal = open(t, zone);
    if (!cal) return 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t days = ucal_getLimit(cal.get(), UCAL_DATE, UCAL_ACTUAL_MAXIMUM, &status);
    return U_FAILURE(status) ? 0 : days;
}

int Calendar::firstWeekday(const std::string& locale) {
    const std::string id = (locale.empty() ? Locale::current() : locale) + "@calendar=gregorian";
    UErrorCode status = U_ZERO_ERROR;
    CalendarPtr cal(ucal_open(nullptr, -1, id.c_str(), UCAL_GREGORIAN, &status));
    if (U_FAILURE(status)) return UCAL_SUNDAY;
    int32_t day = ucal_getAttribute(cal.get(), UCAL_FIRST_DAY_OF_WEEK);
    return day >= UCAL_SUNDAY && day <= UCAL_SATURDAY ? day : UCAL_SUNDAY;
}

int Calendar::daysInWeek() { return 7; }

int Calendar::weekdayOrdinal(double t, const std::string& locale, const std::string& zone) {
    const int weekday = components(t, zone).weekday;
    if (weekday < 1) return 1;
    return (weekday - firstWeekday(locale) + 7) % 7 + 1;
}

int Calendar::weeksInMonth(double t, const std::string& locale, const std::string& zone) {
    DateComponents first = components(t, zone);
    if (first.month == 0) return 0;
    first.day = 1;
    first.hour = first.minute = first.second = 0;
    const double start = date(first, zone);
    const int lead = weekdayOrdinal(start, locale, zone) - 1;
    return (lead + daysInMonth(start, zone) + 6) / 7;
}

} // namespace pf
