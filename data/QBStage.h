#pragma once
// One day of the theatre calendar (an entry of "countlist").
#include "data/QBShow.h"

#include <map>
#include <string>
#include <vector>

struct QBStage;
// Calendar days keyed by their "yyyy-MM-dd" text (device time zone).
using QBStageDays = std::map<std::string, QBStage>;

struct QBStage {
    double date = 0;              // seconds since 1970
    int showcount = 0;            // the day's badge
    std::vector<QBShow> showlist; // by start time, earliest first

    // Five sample days: today with 10 shows, then 20, 30, 40 and 50 for the four days before,
    // each day's date the current time moved back by whole days of 86,400 seconds.
    static QBStageDays mockdata();

    bool operator==(const QBStage&) const = default;
};
