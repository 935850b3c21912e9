#include "messages/WDMessageInfo.h"

#include "data/NSDateTime.h"
#include "data/QBServer.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

void WDMessageInfo::messageWithBlock(Block block, int type, int page) {
    if (type < kLikes || type > kComments) {
        if (block) block(std::vector<WDMessageInfo>{}, "2");
        return;
    }
    const pf::Value record = WDUserManager::localUserInfo();
    const QBParams params{{"currentuserid", pf::textAt(record, "sid")},
                          {"pkey", pf::textAt(record, "pkey")},
                          {"pagesize", 10},
                          {"pageno", page}};
    const std::string base = QBServer::contentURL("GetUnReadLetterList");
    // The log hides the login key.
    pf::devLog("-----------------" + QBServer::url(base, params));
    WDHttpTool::GetWithUrlString(
        base, params,
        [block, type](const pf::Value& reply) {
            Analysed analysed = analyticalData(reply, type);
            if (block) block(std::move(analysed.dataSource), analysed.error);
        },
        [block](const pf::HttpError&) {
            if (block) block(std::nullopt, "1");
        });
}

WDMessageInfo::Analysed WDMessageInfo::analyticalData(const pf::Value& reply, int type) {
    Analysed analysed;
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        analysed.error = "2";
        return analysed;
    }
    const char* key = type == kFollowers ? "attentionuserlist" : type == kLetters ? "letterlist" : "modellist";
    const pf::Value& list = pf::member(reply, key);
    for (size_t i = 0, n = pf::isArray(list) ? pf::count(list) : 0; i < n; ++i) {
        const pf::Value& entry = pf::element(list, i);
        const auto at = [&entry](const char* field) { return pf::textAt(entry, field); };
        WDMessageInfo info;
        // Every kind but the followers names the singer who acted, with the singer's picture.
        const auto readSinger = [&info, &at] {
            info.singername = at("singername");
            info.singerimgurl = at("singerimgurl");
            info.singerimgguid = at("singerimgguid");
        };
        switch (type) {
        case kLikes:
            readSinger();
            info.praisedate = dataString(at("praisedate"));
            info.accompanyname = at("accompanyname");
            break;
        case kFollowers:
            info.besingername = at("besingername");
            info.besingerimgurl = at("besingerimgurl");
            info.besingerimgguid = at("besingerimgguid");
            info.attentiondatetime = dataString(at("attentiondatetime"));
            break;
        case kLetters:
            info.createtime = dataString(at("createtime"));
            info.msgtext = at("msgtext");
            info.singerid = at("singerid");
            readSinger();
            break;
        default:
            readSinger();
            info.besingername = at("besingername");
            info.commentcontents = at("commentcontents");
            info.commentdate = dataString(at("commentdate"));
            info.accompanyname = at("accompanyname");
            break;
        }
        analysed.dataSource.push_back(std::move(info));
    }
    analysed.error = "0";
    return analysed;
}

std::string WDMessageInfo::dataString(const std::string& time) {
    return NSDateTime::prettyDateWithReference(QBServer::dateFromServerTime(time));
}
