#pragma once
// The relative date texts of the conversation screens (the platform date's "Time" category).
#include <string>

class NSDateTime {
public:
    // `reference` formatted relative to `date`: with d the whole days between them (either
    // direction), "yyyy-MM-dd" when d is 331 or more, else "MM-dd hh:mm" (12-hour clock).
    static std::string prettyDateWithReference(double date, double reference);
    // The same with now as the receiver.
    static std::string prettyDateWithReference(double reference);
};
