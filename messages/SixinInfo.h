#pragma once
// One conversation entry: the two users of a private conversation and its latest letter.
// Every field is text as the server sent it; ids are compared by their integer value.
#include "platform/foundation/Value.h"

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

    // Every field named by a key of the dictionary takes its text form (numbers as their
    // decimal text); other keys are ignored and missing ones leave the field empty.
    static SixinInfo infoWithDict(const pf::Value& dict);

    bool operator==(const SixinInfo&) const = default;
};
