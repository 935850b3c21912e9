#pragma once
// A topic the signed-in user replied to, with that reply, filled from one "topiclist"
// entry to fill its row.
// Keys the model does not name are ignored.
#include "forum/ForumTopicFields.h"

struct HuiFuInfo : ForumTopicFields {
    pf::Value remark;
    pf::Value commentdatetime;

    static HuiFuInfo infoWithDict(const pf::Value& dict);
};
