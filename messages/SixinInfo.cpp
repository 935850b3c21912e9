/*
 * Reads a conversation entry from a server dictionary, copying the text of each of nine keys into
 * the field of the same name.
 */
#include "messages/SixinInfo.h"

#include <nlohmann/json.hpp>

SixinInfo SixinInfo::infoWithDict(const pf::Value& dict) {
    SixinInfo info;
    const auto fill = [&dict](const char* key, std::string& field) {
        // A key that is missing or has no text form leaves its field empty instead of failing.
        if (auto text = pf::optText(pf::member(dict, key))) field = *text;
    };
    fill("lid", info.lid);
    fill("senduserid", info.senduserid);
    fill("besenduserid", info.besenduserid);
    fill("msgid", info.msgid);
    fill("createtime", info.createtime);
    fill("msgtext", info.msgtext);
    fill("singername", info.singername);
    fill("singerimgurl", info.singerimgurl);
    fill("unreadlettercount", info.unreadlettercount);
    return info;
}
