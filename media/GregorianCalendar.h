#pragma once
// The calendar a month calendar does its date arithmetic in: Gregorian, with the week rules
// of a locale and a time zone (empty: the device's at the time of use).
#include "platform/foundation/Calendar.h"

#include <string>
#include <utility>

class GregorianCalendar {
public:
    GregorianCalendar() = default;
    GregorianCalendar(std::string locale, std::string zone) : m_locale(std::move(locale)), m_zone(std::move(zone)) {}
    // With the device's current locale and zone.
    static GregorianCalendar current() { return {}; }

    const std::string& locale() const { return m_locale; }
    const std::string& zone() const { return m_zone; }
    // The locale in use: the one given, or the device's now.
    std::string effectiveLocale() const;

    pf::DateComponents components(double date) const { return pf::Calendar::components(date, m_zone); }
    // Midnight of the date's day.
    double startOfDay(double date) const { return pf::Calendar::startOfDay(date, m_zone); }
    // Midnight of the first day of the date's month.
    double firstOfMonth(double date) const;
    double addDays(double date, int days) const { return pf::Calendar::addDays(date, days, m_zone); }
    double addMonths(double date, int months) const { return pf::Calendar::addMonths(date, months, m_zone); }
    int monthsBetween(double a, double b) const { return pf::Calendar::monthsBetween(a, b, m_zone); }
    int daysBetween(double a, double b) const { return pf::Calendar::daysBetween(a, b, m_zone); }
    int daysInWeek() const { return pf::Calendar::daysInWeek(); }
    // 1 on the locale's first weekday .. 7.
    int weekdayOrdinal(double date) const { return pf::Calendar::weekdayOrdinal(date, m_locale, m_zone); }
    int weeksInMonth(double date) const { return pf::Calendar::weeksInMonth(date, m_locale, m_zone); }
    // The week of its month the date's day lies in, counting from 1 for the week of the first.
    int weekOfMonth(double date) const;

private:
    std::string m_locale;
    std::string m_zone;
};
