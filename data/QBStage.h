#pragma once
// One day of the theatre calendar (an entry of "countlist").
#include "data/QBShow.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct QBStage;
// Calendar days keyed by their "yyyy-MM-dd" text (device time zone).
using QBStageDays = std::map<std::string, std::shared_ptr<QBStage>>;

struct QBStage {
    double date = 0; // seconds since 1970
    int showcount = 0; // the day's badge
    std::vector<std::shared_ptr<QBShow>> showlist; // by start time, earliest first

    // Five sample days: today with 10 shows, then 20, 30, 40 and 50 for the four days before,
    // each day's date the current time moved back by whole days of 86,400 seconds.
    static QBStageDays mockdata();
};
