/*
 * Answers two message-centre requests as JSON text: a page of likes of the sample user's topics,
 * taken from a fixed table of twelve, and the sample user's four unread counts. The letter count
 * is asked of SampleUnreadLetters; the like and system counts are constants.
 */
#include "sample/SampleMessageCentre.h"

#include "sample/SampleUnreadLetters.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>

namespace sample {

namespace {

constexpr const char* kCentreSampleUser = "20417";
constexpr int kCentreLikesPageSize = 10;

// One like in the table: who gave it, and the title and text of the liked topic.
struct CentreLike {
    int64_t userid;
    const char* name;
    const char* title;
    const char* content;
};

constexpr CentreLike kCentreLikes[] = {
    {4102, "程派票友", "《锁麟囊》春秋亭一段的唱法", "程派的脑后音怎么练？请各位老师指点🎭"},
    {4117, "梨园小生", "《锁麟囊》春秋亭一段的唱法", "程派的脑后音怎么练？请各位老师指点🎭"},
    {4125, "青衣素心", "周末票房活动安排", "本周六下午两点，老地方见，带上胡琴。"},
    {4133, "老生马派", "《借东风》唱词整理", "“识天文习兵法犹如反掌”一段，全词附后。"},
    {4141, "花脸铜锤", "周末票房活动安排", "本周六下午两点，老地方见，带上胡琴。"},
    {4158, "昆曲雅韵", "《牡丹亭》游园惊梦观后", "水磨腔婉转细腻，一唱三叹。"},
    {4166, "武生短打", "练功心得：压腿与踢腿", "每天早起先压腿二十分钟，再踢正腿、旁腿。"},
    {4174, "越剧迷", "越剧和京剧的水袖", "两种水袖的长短和用法大不一样。"},
    {4182, "豫剧常香", "《花木兰》选段分享", "“刘大哥讲话理太偏”，常派唱腔真带劲！"},
    {4190, "评剧新凤", "《借东风》唱词整理", "“识天文习兵法犹如反掌”一段，全词附后。"},
    {4207, "黄梅戏迷", "《天仙配》两个版本", "您更喜欢哪个版本？欢迎讨论。"},
    {4215, "秦腔吼", "秦腔与京剧的渊源", "西皮腔的来历，众说纷纭。"},
};

// Picks an avatar file by row, cycling through four, so row 5 gets the second.
const char* centrePicture(size_t index) {
    static const char* const pictures[] = {"opera_gold.png", "opera_jade.png", "opera_red.png", "opera_blue.png"};
    return pictures[index % std::size(pictures)];
}

std::string likesPage(const std::string& page, const std::string& host, double now) {
    pf::Value reply = pf::Value::object();
    reply["result"] = 1000;
    reply["unreadlist"] = pf::Value::array();
    // Only the exact texts "1" and "2" select a page. Anything else starts past the table's twelve
    // rows and lists nothing, and page 2 holds only rows 10 and 11.
    const size_t first = page == "1" ? 0 : page == "2" ? kCentreLikesPageSize : std::size(kCentreLikes);
    for (size_t i = first; i < std::size(kCentreLikes) && i < first + kCentreLikesPageSize; ++i) {
        const CentreLike& like = kCentreLikes[i];
        // The first four of today, a few minutes apart; then a day further back each.
        const double when = i < 4 ? now - 120 - 900 * static_cast<double>(i) : now - 86400.0 * static_cast<double>(i - 3);
        pf::Value e = pf::Value::object();
        e["bepraiseuserid"] = kCentreSampleUser;
        // The date is milliseconds wrapped as /Date(...)/ text.
        e["praisedate"] = "/Date(" + std::to_string(static_cast<int64_t>(when * 1000)) + ")/";
        e["praiseuserid"] = std::to_string(like.userid);
        e["praiseuserimgurl"] = "http://" + host + "/pictures/" + centrePicture(i);
        e["praiseuserimgguid"] = "";
        e["praiseusername"] = like.name;
        e["topic_title"] = pf::nonLossyASCIIEncode(like.title);
        // Even rows carry the encoded content, odd rows the raw text.
        e["topic_content"] = i % 2 == 0 ? pf::nonLossyASCIIEncode(like.content) : std::string(like.content);
        // Topic ids repeat every six rows, 900 to 905, while tpid differs on each row.
        e["topicid"] = std::to_string(900 + i % 6);
        e["tpid"] = std::to_string(5000 + i);
        reply["unreadlist"].push_back(e);
    }
    return pf::toJSON(reply);
}

} // namespace

std::optional<std::string> SampleMessageCentre::answer(const std::string& path, const std::string& userid,
                                                       const std::string& page, const std::string& host,
                                                       double now) {
    // Likes are served for any user; only the counts are limited to the sample user, and other
    // users get nullopt.
    if (path == "/mivost/GetUnReadBePraiseTopic") return likesPage(page, host, now);
    if (path == "/mivost/GetAllUnreadedInfoCount" && userid == kCentreSampleUser) {
        pf::Value reply = pf::Value::object();
        reply["result"] = "1000";
        // The letters are those the conversations count unread; the whole is the sum.
        const int64_t letters = SampleUnreadLetters::unreadTotal([](int64_t) { return false; });
        constexpr int64_t kPraises = 3, kSystem = 1024;
        // The total is 3 + letters + 1024, so five unread letters give 1032; each count is sent as
        // text.
        reply["allunreadcount"] = std::to_string(kPraises + letters + kSystem);
        reply["unreadcommentcount"] = "0";
        reply["unreadpraisecount"] = std::to_string(kPraises);
        reply["unreadlettercount"] = std::to_string(letters);
        reply["unreadsystemcount"] = std::to_string(kSystem);
        return pf::toJSON(reply);
    }
    return std::nullopt;
}

} // namespace sample
