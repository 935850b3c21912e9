#pragma once
// The Gregorian calendar in a time zone (empty zone: the default zone), through ICU. Its
// week rules follow a locale (empty locale: the device's).
#include <string>

namespace pf {

struct DateComponents {
    int year = 0;
    int month = 0; // 1-12
    int day = 0;   // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0; // 1 = Sunday .. 7 = Saturday
};

class Calendar {
public:
    static DateComponents components(double secondsSince1970, const std::string& zone = "");
    // The time of the given local components (weekday ignored); out-of-range fields roll over.
    static double date(const DateComponents& c, const std::string& zone = "");
    static double addDays(double secondsSince1970, int days, const std::string& zone = "");
    static double addMonths(double secondsSince1970, int months, const std::string& zone = "");
    static double startOfDay(double secondsSince1970, const std::string& zone = "");
    static bool isSameDay(double a, double b, const std::string& zone = "");
    static int secondsFromGMT(double secondsSince1970, const std::string& zone = "");

    // Whole months and whole days from a to b, negative when b is earlier.
    static int monthsBetween(double a, double b, const std::string& zone = "");
    static int daysBetween(double a, double b, const std::string& zone = "");
    static int daysInMonth(double secondsSince1970, const std::string& zone = "");

    // The weekday a week starts on in the locale: 1 = Sunday .. 7 = Saturday.
    static int firstWeekday(const std::string& locale = "");
    // The longest week: 7.
    static int daysInWeek();
    // The place of the date's day in its week: 1 on the locale's first weekday .. 7.
    static int weekdayOrdinal(double secondsSince1970, const std::string& locale = "", const std::string& zone = "");
    // The weeks, each starting on the locale's first weekday, that the date's month touches:
    // the rows of a month grid.
    static int weeksInMonth(double secondsSince1970, const std::string& locale = "", const std::string& zone = "");
};

} // namespace pf
