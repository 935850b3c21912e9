/*
 * Builds a ZanInfo from one reply entry by copying each of ten known keys whose value reads as
 * text, so an entry that lacks a key still gives a usable record.
 */
#include "messages/ZanInfo.h"

#include <nlohmann/json.hpp>

ZanInfo ZanInfo::infoWithDict(const pf::Value& dict) {
    ZanInfo info;
    const auto fill = [&dict](const char* key, std::string& field) {
        // A value that optText rejects leaves the field as it was, which here is the empty
        // default.
        if (auto text = pf::optText(pf::member(dict, key))) field = *text;
    };
    fill("bepraiseuserid", info.bepraiseuserid);
    fill("praisedate", info.praisedate);
    fill("praiseuserid", info.praiseuserid);
    fill("praiseuserimgurl", info.praiseuserimgurl);
    fill("praiseuserimgguid", info.praiseuserimgguid);
    fill("praiseusername", info.praiseusername);
    fill("topic_content", info.topic_content);
    fill("topic_title", info.topic_title);
    fill("topicid", info.topicid);
    fill("tpid", info.tpid);
    return info;
}
