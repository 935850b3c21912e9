#include "forum/FabiaoInfo.h"

FabiaoInfo FabiaoInfo::infoWithDict(const pf::Value& dict) {
    FabiaoInfo info;
    info.topicid = pf::member(dict, "topicid");
    info.topictitle = pf::member(dict, "topictitle");
    info.topiccontent = pf::member(dict, "topiccontent");
    info.userid = pf::member(dict, "userid");
    info.username = pf::member(dict, "username");
    info.userimgurl = pf::member(dict, "userimgurl");
    info.userimgguid = pf::member(dict, "userimgguid");
    info.userimgformat = pf::member(dict, "userimgformat");
    info.uploadimgurl = pf::member(dict, "uploadimgurl");
    info.uploadimgguid = pf::member(dict, "uploadimgguid");
    info.uploadimgformat = pf::member(dict, "uploadimgformat");
    info.praisecount = pf::member(dict, "praisecount");
    info.commentcount = pf::member(dict, "commentcount");
    info.ispraise = pf::member(dict, "ispraise");
    info.datetime = pf::member(dict, "datetime");
    info.totopstatus = pf::member(dict, "totopstatus");
    info.colstatus = pf::member(dict, "colstatus");
    info.loginusername = pf::member(dict, "loginusername");
    info.loginuserimgurl = pf::member(dict, "loginuserimgurl");
    info.unreadtopiccommentcount = pf::member(dict, "unreadtopiccommentcount");
    // Only a dictionary is taken.
    if (pf::isObject(pf::member(dict, "dic"))) info.dic = pf::member(dict, "dic");
    return info;
}
