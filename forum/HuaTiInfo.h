#pragma once
// A topic of the general forum list, filled from one entry of a "topiclist" reply only to
// fill its row.
// Keys the model does not name are ignored.
#include "forum/ForumTopicFields.h"

struct HuaTiInfo : ForumTopicFields {
    pf::Value createtime;

    static HuaTiInfo infoWithDict(const pf::Value& dict);
};
