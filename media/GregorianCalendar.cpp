/*
 * Works out the start of a date's month and the week of the month its day falls in, from the
 * date's components and weekdays.
 */
#include "media/GregorianCalendar.h"

#include "platform/foundation/Locale.h"

std::string GregorianCalendar::effectiveLocale() const { return m_locale.empty() ? pf::Locale::current() : m_locale; }

double GregorianCalendar::firstOfMonth(double date) const {
    pf::DateComponents c = components(date);
    if (c.month == 0) return date;
    return pf::Calendar::date({.year = c.year, .month = c.month, .day = 1}, m_zone);
}

int GregorianCalendar::weekOfMonth(double date) const {
    const pf::DateComponents c = components(date);
    const int lead = weekdayOrdinal(firstOfMonth(date)) - 1;
    // If the first of the month is ordinal 3 (lead 2), days 1-5 give week 1, and day 6 gives
    // (2+5)/7+1 = 2.
    return (lead + c.day - 1) / 7 + 1;
}
