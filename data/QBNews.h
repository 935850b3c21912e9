#pragma once
// A news article (category 1).
#include <string>

struct QBNews {
    int newsID = 0;
    std::string commentCount = "0";
    std::string newsTitle;
    std::string newsDate; // "yyyy/MM/dd", device time zone
    std::string newsAuthor;
    bool hasVideo = false;
    std::string newsImageGuid;
    std::string newsImageUrl;
    int newsImageWidth = 0;
    int newsImageHeight = 0;

    bool operator==(const QBNews&) const = default;
};
