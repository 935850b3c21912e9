/*
 * Builds a general-list topic: shared fields plus its creation time.
 */
#include "forum/HuaTiInfo.h"

HuaTiInfo HuaTiInfo::infoWithDict(const pf::Value& dict) {
    HuaTiInfo info;
    info.fillTopicFields(dict);
    info.createtime = pf::member(dict, "createtime");
    return info;
}
