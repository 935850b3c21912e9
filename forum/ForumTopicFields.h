#pragma once
// The fields every "topiclist" entry carries, whichever list it comes from; the forum's
// records add their own on top.
// Each field keeps the value as the entry holds it (a number stays a number); missing ones
// stay null.
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

struct ForumTopicFields {
    pf::Value topicid;
    pf::Value topictitle;
    pf::Value topiccontent;
    pf::Value userid;
    pf::Value username;
    pf::Value userimgurl;
    pf::Value userimgguid;
    pf::Value userimgformat;
    pf::Value uploadimgurl;
    pf::Value uploadimgguid;
    pf::Value uploadimgformat;
    pf::Value praisecount;
    pf::Value commentcount;
    pf::Value ispraise;
    pf::Value datetime;
    pf::Value totopstatus;
    pf::Value colstatus;
    pf::Value loginusername;
    pf::Value loginuserimgurl;

    void fillTopicFields(const pf::Value& dict);
};
