#pragma once
// A comment that another user wrote on one of the user's topics, as the list of received
// comments keeps it for a row. Every field is text as the server sent it.
#include "platform/foundation/Value.h"

#include <string>

struct MessageInfo {
    std::string colstatus;
    std::string commentdatetime;
    std::string commentid;
    std::string commentusername;
    std::string commentuserid;
    std::string commentuserimgurl;
    std::string datetime;
    std::string isreaded;
    std::string remark;
    std::string topiccontent;
    std::string topicid;
    std::string topictitle;
    std::string userid;
    std::string userimgguid;
    std::string username;

    // Every field named by a key of the entry takes its text form (numbers as their decimal
    // text); other keys are ignored and missing ones leave the field empty.
    static MessageInfo infoWithDict(const pf::Value& dict);

    bool operator==(const MessageInfo&) const = default;
};
