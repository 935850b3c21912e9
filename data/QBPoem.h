#pragma once
// A poem or opera text (category 3).
#include <string>

struct QBPoem {
    bool hasVideo = false;
    int poemID = 0;
    std::string commentCount = "0";
    std::string poemTitle;
    std::string poemDate; // "yyyy/MM/dd", device time zone
    std::string poemAuthors;
    std::string poemImageGuid;
    std::string poemImageUrl;
    int poemImageWidth = 0;
    int poemImageHeight = 0;
    std::string poemStrabstract; // never filled by any reply

    bool operator==(const QBPoem&) const = default;
};
