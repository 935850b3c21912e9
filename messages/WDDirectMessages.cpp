#include "messages/WDDirectMessages.h"

#include "data/NSDateTime.h"
#include "data/QBServer.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Truncated toward zero into 32 bits, as the gap test counts; out-of-range gaps saturate.
int32_t wdDirectTruncate32(double v) {
    if (std::isnan(v)) return 0;
    const double lo = std::numeric_limits<int32_t>::min();
    const double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(v), lo, hi));
}

WDDirectMessages wdDirectRow(const pf::Value& entry) {
    WDDirectMessages row;
    row.sid = pf::textAt(entry, "lid");
    row.singerid = pf::textAt(entry, "senduserid");
    row.msgid = pf::textAt(entry, "msgid");
    row.createtime = pf::textAt(entry, "createtime");
    row.msgtext = pf::optText(pf::member(entry, "msgtext"));
    row.singerimgguid = pf::textAt(entry, "singerimgguid");
    row.singerimgformat = pf::textAt(entry, "singerimgformat");
    row.singername = pf::textAt(entry, "singername");
    row.singerimgurl = pf::textAt(entry, "singerimgurl");
    row.address = pf::textAt(entry, "address");
    row.isattention = pf::textAt(entry, "isattention");
    return row;
}

} // namespace

int WDDirectMessages::rowType() const {
    if (!msgtext) return kSeparator;
    const int64_t own = pf::integer(WDUserManager::getUserID());
    return pf::integer(pf::Value(singerid)) == own ? kOwn : kPartner;
}

bool WDDirectMessages::intervalFromLastDate(const std::string& first, const std::optional<std::string>& second) {
    const double later = second ? QBServer::dateFromServerTime(*second) : pf::Environment::current().now();
    const double t = later - QBServer::dateFromServerTime(first);
    const int32_t h = wdDirectTruncate32(t / 3600);
    if (h >= 1) return true;
    return wdDirectTruncate32(t - static_cast<double>(h) * 3600) > 359;
}

WDDirectMessages::Page WDDirectMessages::analyticalData(const pf::Value& reply) {
    Page page;
    page.unreadcount = pf::member(reply, "unreadcount");
    if (!pf::isObject(reply) || QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        page.error = "2";
        return page;
    }
    std::vector<WDDirectMessages> letters;
    const pf::Value& list = pf::member(reply, "letterlist");
    for (size_t i = 0; i < pf::count(list); ++i) letters.push_back(wdDirectRow(pf::element(list, i)));

    // Index of the letter each separator follows, in the order noted.
    std::vector<size_t> after;
    for (size_t i = 0; i < letters.size(); ++i) {
        const bool last = i + 1 == letters.size();
        const std::optional<std::string> next =
            last ? std::nullopt : std::optional<std::string>(letters[i + 1].createtime);
        if (intervalFromLastDate(letters[i].createtime, next)) after.push_back(i);
    }
    page.dataSource = letters;
    for (size_t k = 0; k < after.size(); ++k) {
        WDDirectMessages separator;
        separator.createtime =
            NSDateTime::prettyDateWithReference(QBServer::dateFromServerTime(letters[after[k]].createtime));
        const size_t at = std::min(after[k] + k + 1, page.dataSource.size());
        page.dataSource.insert(page.dataSource.begin() + static_cast<std::ptrdiff_t>(at), std::move(separator));
    }
    page.error = "0";
    return page;
}

void WDDirectMessages::messageWithBlock(Block block, const std::string& beletteruserid, int page) {
    const pf::Value record = WDUserManager::localUserInfo();
    const QBParams params{
        {"currentuserid", pf::textAt(record, "sid")},
        {"beletteruserid", beletteruserid},
        {"pagesize", kPageSize},
        {"pageno", page},
        {"pkey", pf::textAt(record, "pkey")},
    };
    auto shared = std::make_shared<Block>(std::move(block));
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL("GetLetterList"), params,
        [shared](const pf::Value& reply) {
            Page read = analyticalData(reply);
            (*shared)(std::move(read.dataSource), std::move(read.unreadcount), std::move(read.error));
        },
        [shared](const pf::HttpError&) { (*shared)({}, pf::Value("0"), "1"); });
}
