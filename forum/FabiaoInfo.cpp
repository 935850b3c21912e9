/*
 * Builds a published-topic record from one entry: shared topic fields, the unread comment count,
 * and dic when an object.
 */
#include "forum/FabiaoInfo.h"

FabiaoInfo FabiaoInfo::infoWithDict(const pf::Value& dict) {
    FabiaoInfo info;
    info.fillTopicFields(dict);
    info.unreadtopiccommentcount = pf::member(dict, "unreadtopiccommentcount");
    // Only a dictionary is taken.
    if (pf::isObject(pf::member(dict, "dic"))) info.dic = pf::member(dict, "dic");
    return info;
}
