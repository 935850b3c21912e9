/*
 * Builds a replied-topic record: shared fields plus the reply's text and time.
 */
#include "forum/HuiFuInfo.h"

HuiFuInfo HuiFuInfo::infoWithDict(const pf::Value& dict) {
    HuiFuInfo info;
    info.fillTopicFields(dict);
    info.remark = pf::member(dict, "remark");
    info.commentdatetime = pf::member(dict, "commentdatetime");
    return info;
}
