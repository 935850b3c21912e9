#pragma once
// A vote (an entry of "votelist").
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>
#include <string>

struct QBTouPiao {
    int toupiaoID = 0;
    std::string commentCount;  // never filled
    pf::Value toupiaoImageDic; // never filled
    std::string toupiaoTitle;
    std::string toupiaoDate; // "yyyy/MM/dd", device time zone
    std::string Jointoupiao; // participants, decimal
    std::string toupiaoImageGuid;
    std::string toupiaoImageUrl;
    std::string toupiaoEndDate; // never filled
    int toupiaoImageWidth = 0;
    int toupiaoImageHeight = 0;
    // As the server sent them; read with pf::integer / pf::boolean.
    pf::Value toupiaoAttachmentid;
    pf::Value toupiaovoteid;
    pf::Value toupiaoIsVote; // true once the vote has ended
    std::string toupiaoVoteContent;

    bool operator==(const QBTouPiao&) const = default;
};
