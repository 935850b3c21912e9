#pragma once
// A wallpaper (an entry of "paperlist").
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>
#include <string>

struct QBBiZhi {
    int bizhiID = 0;
    std::string commentCount; // never filled
    pf::Value bizhiImageDic;  // never filled
    std::string bizhiTitle;
    std::string bizhiDate; // "yyyy/MM/dd", device time zone
    std::string bizhiImageGuid;
    std::string bizhiImageUrl; // the full picture; shares send it
    float bizhiImageWidth = 0;
    float bizhiImageHeight = 0;
    pf::Value bizhiAttachmentid;     // as the server sent it
    std::string bizhiIsfrist;        // never filled
    std::string bizhiAttachmentname; // never filled
    std::string bizhiPaperID;        // never filled
    std::string bizhiPapername;      // never filled
    std::string bizhiSize;           // file size text of "attachmentsize"

    bool operator==(const QBBiZhi&) const = default;
};
