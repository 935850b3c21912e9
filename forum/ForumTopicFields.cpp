/*
 * Copies the shared topic keys from one list entry into the record, one member lookup per key.
 * Each record's infoWithDict calls it first and then reads its own keys.
 */
#include "forum/ForumTopicFields.h"

// Every shared field is overwritten, so a record that is filled again keeps nothing from an
// earlier entry.
void ForumTopicFields::fillTopicFields(const pf::Value& dict) {
    topicid = pf::member(dict, "topicid");
    topictitle = pf::member(dict, "topictitle");
    topiccontent = pf::member(dict, "topiccontent");
    userid = pf::member(dict, "userid");
    username = pf::member(dict, "username");
    userimgurl = pf::member(dict, "userimgurl");
    userimgguid = pf::member(dict, "userimgguid");
    userimgformat = pf::member(dict, "userimgformat");
    uploadimgurl = pf::member(dict, "uploadimgurl");
    uploadimgguid = pf::member(dict, "uploadimgguid");
    uploadimgformat = pf::member(dict, "uploadimgformat");
    praisecount = pf::member(dict, "praisecount");
    commentcount = pf::member(dict, "commentcount");
    ispraise = pf::member(dict, "ispraise");
    datetime = pf::member(dict, "datetime");
    totopstatus = pf::member(dict, "totopstatus");
    colstatus = pf::member(dict, "colstatus");
    loginusername = pf::member(dict, "loginusername");
    loginuserimgurl = pf::member(dict, "loginuserimgurl");
}
