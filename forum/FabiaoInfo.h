#pragma once
// A topic the signed-in user published, filled from one "topiclist" entry to fill its row.
// Keys the model does not name are ignored.
#include "forum/ForumTopicFields.h"

struct FabiaoInfo : ForumTopicFields {
    pf::Value unreadtopiccommentcount;
    pf::Value dic;

    static FabiaoInfo infoWithDict(const pf::Value& dict);
};
