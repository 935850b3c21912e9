#pragma once
// One conversation entry: the two users of a private conversation and its latest letter.
// Every field is text as the server sent it; ids are compared by their integer value.
#include <string>

struct SixinInfo {
    std::string lid;
    std::string senduserid;
    std::string besenduserid;
    std::string msgid;
    std::string createtime;
    std::string msgtext;
    std::string singername;
    std::string singerimgurl;
    std::string unreadlettercount;

    bool operator==(const SixinInfo&) const = default;
};
