#pragma once
// A front-page picture item. No reply fills it.
#include <string>

struct QBFirstPage {
    std::string title;
    std::string date;
    std::string imageGuid;
    std::string imageUrl;
    std::string videoUrl;
    int imageWidth = 0;
    int imageHeight = 0;

    bool operator==(const QBFirstPage&) const = default;
};
