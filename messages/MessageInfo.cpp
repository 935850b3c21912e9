#include "messages/MessageInfo.h"

#include <nlohmann/json.hpp>

MessageInfo MessageInfo::infoWithDict(const pf::Value& dict) {
    MessageInfo info;
    const auto fill = [&dict](const char* key, std::string& field) {
        if (auto text = pf::optText(pf::member(dict, key))) field = *text;
    };
    fill("colstatus", info.colstatus);
    fill("commentdatetime", info.commentdatetime);
    fill("commentid", info.commentid);
    fill("commentusername", info.commentusername);
    fill("commentuserid", info.commentuserid);
    fill("commentuserimgurl", info.commentuserimgurl);
    fill("datetime", info.datetime);
    fill("isreaded", info.isreaded);
    fill("remark", info.remark);
    fill("topiccontent", info.topiccontent);
    fill("topicid", info.topicid);
    fill("topictitle", info.topictitle);
    fill("userid", info.userid);
    fill("userimgguid", info.userimgguid);
    fill("username", info.username);
    return info;
}
