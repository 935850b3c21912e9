#pragma once
// One theatre performance (an entry of a day's "stagelist"). Times are seconds since 1970.
#include <string>

struct QBShow {
    double date = 0; // never filled
    std::string title;
    std::string url; // the show's page; "http://" put in front of an address without it
    std::string city;
    std::string theater;
    double starttime = 0;
    double endtime = 0;

    bool operator==(const QBShow&) const = default;
};
