#pragma once
// The Gregorian calendar in a time zone (empty zone: the default zone), through ICU.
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
};

} // namespace pf
