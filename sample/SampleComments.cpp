/*
 * Builds the comment list of the two busy item ids as JSON text from fixed tables. samplePage
 * turns the page query into rows of a 45-comment list. Each row picks its commenter, avatar,
 * remark and reply target by cycling its index through the tables, and gets a time counted back
 * from `now`.
 */
#include "sample/SampleComments.h"

#include "sample/SamplePaging.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace sample {

namespace {

constexpr int kCommentsTotal = 45;
constexpr int kCommentsPage = 20;
constexpr const char* kCommenters[] = {"戏迷小王", "梅韵悠长", "京剧票友老张", "昆曲雅集", "程派传人"};
// The second commenter is the sample user.
constexpr int64_t kCommenterIds[] = {30100, 20417, 30101, 30102, 30103};
constexpr const char* kCommentPictures[] = {"opera_red.png", "opera_gold.png"};
constexpr const char* kCommentRemarks[] = {
    "这一折唱得荡气回肠，听了好几遍", "身段漂亮，眼神也到位[赞]", "锣鼓点子打得真紧凑", "希望多放些全本大戏",
    "小时候跟着爷爷听过，感慨万千",   "青衣的嗓子太甜了",         "这出戏的服装真讲究", "老唱片的味道出来了",
    "念白字字清楚，功底深厚",
};

} // namespace

std::optional<std::string> SampleComments::answer(const std::string& path, const std::string& contentsid,
                                                  const std::string& page, const std::string& host, double now) {
    // Any other path or item gives nullopt, so the caller can answer it elsewhere.
    if (path != "/mivost/comment" || (contentsid != kBusyItem && contentsid != kBusyCarouselItem)) return std::nullopt;
    pf::Value reply = pf::Value::object();
    reply["result"] = "1000";
    reply["method"] = "comment";
    reply["commentlist"] = pf::Value::array();
    const auto rows = samplePage(page, kCommentsPage);
    // A page below 1, beyond the limit or not a number still gets result 1000 with an empty list.
    if (!rows) return pf::toJSON(reply);
    // Page 3 covers rows 40 to 44; page 4 starts at row 60 and lists nothing.
    for (int64_t i = rows->first; i < std::min<int64_t>(kCommentsTotal, rows->first + rows->size); ++i) {
        const auto who = static_cast<size_t>(i) % std::size(kCommenters);
        pf::Value c = pf::Value::object();
        // Ids run from 9455 for row 0 to 9499 for the newest row.
        c["commentid"] = 9500 - kCommentsTotal + i;
        c["userid"] = kCommenterIds[who];
        c["username"] = kCommenters[who];
        c["userimgurl"] = "http://" + host +
                          "/get.mvc/getTheImage?fileName=" + kCommentPictures[who % std::size(kCommentPictures)] +
                          "&appid=1217";
        c["userimgguid"] = "sample-avatar-" + std::to_string(who);
        c["remark"] = pf::nonLossyASCIIEncode(kCommentRemarks[static_cast<size_t>(i) % std::size(kCommentRemarks)]);
        // Every fourth comment answers the one before it.
        c["isusername"] = i % 4 == 3 ? kCommenters[(who + std::size(kCommenters) - 1) % std::size(kCommenters)] : "";
        // Oldest first: the article looks for a new comment at the end.
        const auto age = static_cast<double>(kCommentsTotal - 1 - i);
        // Row 44 is 900 seconds old and each earlier row is 2400 seconds older, so row 0 lies
        // 106500 seconds back; the value is milliseconds written as a decimal string.
        c["datetime"] = std::to_string(static_cast<int64_t>((now - 900 - 2400 * age) * 1000));
        reply["commentlist"].push_back(c);
    }
    return pf::toJSON(reply);
}

} // namespace sample
