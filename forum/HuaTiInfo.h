#pragma once
// A topic of the general forum list, filled from one entry of a "topiclist" reply only to
// fill its row.
// Each field keeps the value as the entry holds it (a number stays a number); keys the
// model does not name are ignored and missing ones stay null.
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

struct HuaTiInfo {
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
    pf::Value createtime;

    static HuaTiInfo infoWithDict(const pf::Value& dict);
};
