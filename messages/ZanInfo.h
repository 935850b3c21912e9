#pragma once
// One like that another user gave to a topic of the signed-in user. Every field is text as
// the server sent it (numbers as their decimal text); missing keys leave a field empty.
#include "platform/foundation/Value.h"

#include <string>

struct ZanInfo {
    std::string bepraiseuserid;
    std::string praisedate;
    std::string praiseuserid;
    std::string praiseuserimgurl;
    std::string praiseuserimgguid;
    std::string praiseusername;
    std::string topic_content;
    std::string topic_title;
    std::string topicid;
    std::string tpid;

    // Keys naming a field are copied; others are ignored.
    static ZanInfo infoWithDict(const pf::Value& dict);
    bool operator==(const ZanInfo&) const = default;
};
