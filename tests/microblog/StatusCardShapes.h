#pragma once
// The shapes a status card takes on the phone timeline and the tablet page, for the tests of
// both grids: its own picture or not, a repost (a non-zero "weibocontentid") with or without
// its picture, and what each card then draws.
#include "platform/foundation/Value.h"

#include <cstdint>
#include <string>

namespace status_card_shapes {

struct CardCase {
    const char* name;
    int64_t weibocontentid;
    bool ownPicture;
    bool repostPicture;
    bool box;      // grey box and marker
    bool ownShown; // the own picture drawn
    bool repostShown;
};

inline constexpr CardCase kCardCases[] = {
    {"plain", 0, false, false, false, false, false},
    {"plain with picture", 0, true, true, false, true, false},
    {"repost flag zero", 0, false, true, false, false, false},
    {"repost", 5, true, false, true, false, false},
    {"repost with picture", 5, true, true, true, false, true},
};

// The status given the case's shape; pictures come from the host ("127.0.0.1:PORT").
inline pf::Value shaped(pf::Value status, const CardCase& c, const std::string& host,
                        const std::string& repostText = "原文 #京剧#") {
    if (c.ownPicture) status["thumbnail_pic"] = "http://" + host + "/own.png";
    status["weibocontentid"] = c.weibocontentid;
    status["retweeted_status"] = {{"id", 8}, {"text", repostText}};
    if (c.repostPicture) status["retweeted_status"]["thumbnail_pic"] = "http://" + host + "/re.png";
    return status;
}

} // namespace status_card_shapes
