#pragma once
// An item of any category other than news, videos and poems.
#include <string>

struct QBItem {
    int itemID = 0;
    int categoryID = 0;
    std::string categoryName;
    std::string commentCount = "0";
    std::string itemTitle;
    std::string itemDate;   // "yyyy/MM/dd", device time zone
    std::string itemAuthor; // only the "others" lists and search fill it
    bool hasVideo = false;
    std::string itemImageGuid;
    std::string itemImageUrl;
    int itemImageWidth = 0;
    int itemImageHeight = 0;

    bool operator==(const QBItem&) const = default;
};
