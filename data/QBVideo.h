#pragma once
// A video (category 2). Videos have no author.
#include <string>

struct QBVideo {
    bool hasVideo = false;
    std::string commentCount = "0";
    int videoID = 0;
    std::string videoUrl; // the address the players open
    std::string videoTitle;
    std::string videoDate; // "yyyy/MM/dd", device time zone
    std::string videoImageGuid;
    std::string videoImageUrl;
    int videoImageWidth = 0;
    int videoImageHeight = 0;

    bool operator==(const QBVideo&) const = default;
};
