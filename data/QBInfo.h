#pragma once
// A theatre information item. No reply fills it.
#include <string>

struct QBInfo {
    int infoID = 0;
    std::string commentCount;
    std::string infoTitle;
    std::string infoCity;
    std::string infoTheater;
    std::string infoStartTime;
    std::string infoEndTime;
    std::string infoUrl;

    bool operator==(const QBInfo&) const = default;
};
