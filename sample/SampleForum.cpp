/*
 * Serves the forum's topic lists and a topic's comment pages as JSON text, built from twelve fixed
 * topics. answer hands the topic path to forumTopics, which pages the table ten rows at a time and
 * reshapes each row for the full list, the sample user's own topics or the topics the user replied
 * to. topicDetail builds a topic's comments, taking their number from commentCount. counts,
 * commentCount and ownTopic find topics through forumTopic, which also accepts own-list ids
 * shifted by 100. Every time is counted back from the `now` each call receives.
 */
#include "sample/SampleForum.h"

#include "sample/SamplePaging.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace sample {

namespace {

constexpr int kForumPageSize = 10;
constexpr int64_t kForumSampleUser = 20417;

// One row of the fixed topic table: `praises` and `replies` are the counts the lists show, and
// `pinned` marks a topic shown on top.
struct ForumTopic {
    int64_t id;
    const char* title;
    const char* content;
    const char* author;
    int64_t authorId;
    int64_t praises;
    int64_t replies;
    bool pinned;
};

constexpr ForumTopic kForumTopics[] = {
    {9001, "【公告】互动区发帖须知", "请文明发言，共同维护戏曲爱好者的交流环境。", "戏曲频道", 1, 1001, 1200, true},
    {9002, "【置顶】本周戏曲频道节目预告", "周六晚八点播出全本《锁麟囊》，敬请收看。", "戏曲频道", 1, 1000, 999, true},
    {9003, "《锁麟囊》春秋亭一段，大家最喜欢哪个版本？", "程派唱腔婉转，听了几十年还是听不够。", "程派票友", 4102, 999,
     1001, false},
    {9004, "初学京胡，定弦总是不准怎么办", "内弦定 D，外弦定 A，可是总觉得高了一点，请老师们指点。", "琴师小王", 4231,
     12, 3, false},
    {9005, "梅派《贵妃醉酒》身段心得", "卧鱼的动作要领在于腰腿并用，慢慢练。", "青衣素心", 4125, 256, 48, false},
    {9006, "昆曲《牡丹亭》游园惊梦观后感🎭", "“原来姹紫嫣红开遍”一句唱得人心都化了。", "昆曲雅韵", 4158, 77, 15, false},
    {9007, "求《四郎探母》坐宫一折的曲谱", "哪位有完整的曲谱，可以分享一下吗？", "戏校学生", 4264, 5, 0, false},
    {9008, "今晚长安大戏院《霸王别姬》有人去吗", "票已经买好了，散场后可以一起吃宵夜。", "长安剧场", 4305, 31, 9,
     false},
    {9009, "脸谱颜色的含义，整理了一份表格", "红色忠勇，黑色刚直，白色奸诈，蓝色桀骜……", "脸谱画师", 4297, 1024, 860,
     false},
    {9010, "越剧和京剧水袖有什么不同？", "越剧的水袖更长更柔，京剧讲究脆和帅。", "越剧迷", 4174, 64, 22, false},
    {9011, "老唱片翻录分享：梅兰芳《天女散花》", "翻录自七十八转唱片，音质尚可。", "唱片收藏", 4272, 333, 101, false},
    {9012, "票房周末联谊会报名", "时间：周日下午两点，地点：文化馆二楼。", "票房主任", 4256, 8, 2, false},
};

// Unread reply counts for the own-topic list, cycled by row: row 5 shows 7.
constexpr int64_t kForumUnread[] = {0, 7, 42, 100};

constexpr const char* kForumReplies[] = {
    "说得好！",
    "我也最喜欢这一段，尤其是“春秋亭外风雨暴”一句，每次听都觉得回味无穷，程派的唱腔实在是婉转动人。",
    "谢谢分享，收藏了。",
    "这个问题我也遇到过，后来请教了老师，原来是弓子的力度不对，慢慢练就好了，大家不要着急。",
};

constexpr const char* kForumPictures[] = {"opera_gold.png", "opera_jade.png", "opera_red.png", "opera_blue.png"};

// Builds an avatar or upload URL on the request's host; the index wraps, so index 5 picks the
// second picture.
std::string forumPicture(const std::string& host, size_t index) {
    return "http://" + host + "/get.mvc/getTheImage?fileName=" + kForumPictures[index % std::size(kForumPictures)] +
           "&appid=1217";
}

std::string forumMillis(double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); }

// A `type` of -1 lists all topics, 0 the sample user's own and 1 those the user replied to. Any
// negative type lists like -1; other numbers get the table rows without pinning or extra fields.
pf::Value forumTopics(int64_t type, int64_t pageNo, const std::string& host, double now) {
    pf::Value list = pf::Value::array();
    const auto rows = samplePage(pageNo, kForumPageSize);
    if (!rows) return list;
    for (int64_t i = rows->first; i < rows->first + rows->size; ++i) {
        const auto index = static_cast<size_t>(i);
        // Twelve topics fill page 1 with rows 0 to 9 and page 2 with rows 10 and 11; page 3 starts
        // at row 20 and stops here with an empty list.
        if (index >= std::size(kForumTopics)) break;
        const ForumTopic& t = kForumTopics[index];
        const bool own = type == 0;
        // Rows 0 to 3 are of today, 15 minutes apart. Later rows go back whole days by i / 3, so
        // rows 4 and 5 lie one day back, rows 6 to 8 two days and rows 9 to 11 three days.
        const double when =
            i < 4 ? now - 300 - 900 * static_cast<double>(i) : now - 86400.0 * static_cast<double>(i / 3);
        pf::Value e = pf::Value::object();
        // Own topics take ids 100 above the table's, 9101 to 9112, which forumTopic and ownTopic
        // map back.
        e["topicid"] = own ? t.id + 100 : t.id;
        e["topictitle"] = pf::nonLossyASCIIEncode(t.title);
        e["topiccontent"] = pf::nonLossyASCIIEncode(t.content);
        e["userid"] = own ? kForumSampleUser : t.authorId;
        e["username"] = own ? "戏迷小张" : t.author;
        e["userimgurl"] = forumPicture(host, index);
        e["userimgguid"] = std::string("head") + std::to_string(t.authorId);
        e["userimgformat"] = ".png";
        // Only every third row carries an uploaded picture, taken from the next slot in the
        // picture cycle.
        e["uploadimgurl"] = index % 3 == 0 ? forumPicture(host, index + 1) : std::string();
        e["uploadimgguid"] = index % 3 == 0 ? "topic" + std::to_string(t.id) : std::string();
        e["uploadimgformat"] = ".jpg";
        e["praisecount"] = std::to_string(t.praises);
        e["commentcount"] = t.replies;
        e["ispraise"] = index % 2 == 0 ? "1" : "0";
        // A topic's date is an hour before `when`; for replied topics the reply itself is dated
        // `when`.
        e["datetime"] = forumMillis(when - 3600);
        // Only a negative type shows pinning here; the replied list sets it again below and the
        // own list keeps "0".
        e["totopstatus"] = type < 0 && t.pinned ? "1" : "0";
        e["colstatus"] = "0";
        if (type == 0) e["unreadtopiccommentcount"] = kForumUnread[index % std::size(kForumUnread)];
        if (type == 1) {
            e["totopstatus"] = t.pinned ? "1" : "0";
            e["loginusername"] = "戏迷小张";
            e["loginuserimgurl"] = forumPicture(host, 3);
            e["remark"] = pf::nonLossyASCIIEncode(kForumReplies[index % std::size(kForumReplies)]);
            e["commentdatetime"] = forumMillis(when);
        }
        list.push_back(e);
    }
    return list;
}

constexpr int kForumCommentPage = 20;
constexpr int64_t kForumBusyTopic = 9005;
constexpr int kForumBusyComments = 45;
constexpr int64_t kForumBusiestTopic = 9003;
constexpr int kForumBusiestComments = 120;

constexpr const char* kForumCommenters[] = {"梅韵流芳", "京胡老李", "程派票友", "戏迷小张", "青衣素心"};
constexpr int64_t kForumCommenterIds[] = {2046, 3051, 4102, kForumSampleUser, 4125};

constexpr const char* kForumRemarks[] = {
    "好！",
    "这一段唱得太有味道了，听了好几遍。",
    "同意楼上的看法，卧鱼最难的是起身时不晃。",
    "请问这是哪一年的演出录像？",
    "谢谢分享，学习了🙏",
    "老师讲得很清楚，下次票房活动一起练习吧，我带上京胡给大家伴奏。",
};

// Finds a topic by its table id or its own-list id. Any id above 9100 is shifted down by 100
// first, so 9105 finds 9005.
const ForumTopic* forumTopic(int64_t topicid) {
    if (topicid > 9100) topicid -= 100;
    for (const ForumTopic& t : kForumTopics)
        if (t.id == topicid) return &t;
    return nullptr;
}

} // namespace

int SampleForum::commentCount(int64_t topicid) {
    const ForumTopic* t = forumTopic(topicid);
    // Unknown ids from 20000 to 22999 get (id × 13) mod 90 comments, so 20001 gives 260013 mod 90
    // = 3; other unknown ids get none.
    if (!t) return topicid >= 20000 && topicid < 23000 ? static_cast<int>(topicid * 13 % 90) : 0;
    if (t->id == kForumBusyTopic) return kForumBusyComments;
    if (t->id == kForumBusiestTopic) return kForumBusiestComments;
    // Other topics list at most eight of their replies, so 9004 with 3 replies lists 3.
    return static_cast<int>(std::min<int64_t>(t->replies, 8));
}

std::optional<SampleForum::Counts> SampleForum::counts(int64_t topicid) {
    const ForumTopic* t = forumTopic(topicid);
    if (!t) return std::nullopt;
    // Returns the table's counts rather than the lengths commentCount gives, so 9003 reports 1001
    // comments while its pages hold 120.
    return Counts{t->praises, t->replies};
}

std::optional<std::string> SampleForum::topicDetail(const std::string& path, const std::string& topicid,
                                                    const std::string& page, const std::string& host, double now,
                                                    const std::string& pageSize) {
    pf::Value reply = pf::Value::object();
    reply["result"] = "1000";
    // These actions need only a success reply; their query texts are not read.
    if (path == "/mivost/insertforumcomment" || path == "/mivost/LookMyTopic" || path == "/mivost/TopicPraised" ||
        path == "/mivost/UpdateForumComment" || path == "/mivost/report")
        return pf::toJSON(reply);
    if (path != "/mivost/forumcomment") return std::nullopt;
    reply["commentlist"] = pf::Value::array();
    const int total = commentCount(sampleNumber(topicid));
    const int64_t asked = sampleNumber(pageSize);
    // samplePage caps pageSize at 100. At 50 a page, topic 9003's 120 comments split into pages of
    // 50, 50 and 20.
    const auto rows = samplePage(page, asked > 0 ? asked : kForumCommentPage);
    if (!rows) return pf::toJSON(reply);
    for (int64_t i = rows->first; i < std::min<int64_t>(total, rows->first + rows->size); ++i) {
        const auto who = static_cast<size_t>(i) % std::size(kForumCommenters);
        pf::Value c = pf::Value::object();
        // Comment ids are the topic id × 100 plus the 1-based row, so row 0 of topic 9005 gives
        // 900501.
        c["commentid"] = std::to_string(sampleNumber(topicid) * 100 + i + 1);
        c["userid"] = std::to_string(kForumCommenterIds[who]);
        c["username"] = kForumCommenters[who];
        c["userimgurl"] = forumPicture(host, who);
        c["userimgguid"] = "head" + std::to_string(kForumCommenterIds[who]);
        c["remark"] = pf::nonLossyASCIIEncode(kForumRemarks[static_cast<size_t>(i) % std::size(kForumRemarks)]);
        // Every third comment answers the one before it.
        c["isusername"] =
            i % 3 == 2 ? kForumCommenters[(who + std::size(kForumCommenters) - 1) % std::size(kForumCommenters)] : "";
        // Oldest first, as the topic page expects a new reply at the end.
        c["datetime"] = forumMillis(now - 600 - 1800 * static_cast<double>(total - 1 - i));
        reply["commentlist"].push_back(c);
    }
    return pf::toJSON(reply);
}

std::optional<std::pair<std::string, std::string>> SampleForum::ownTopic(int64_t topicid) {
    for (const ForumTopic& t : kForumTopics)
        if (t.id + 100 == topicid) return std::make_pair(std::string(t.title), std::string(t.content));
    return std::nullopt;
}

std::optional<std::string> SampleForum::answer(const std::string& path, const std::string& type,
                                               const std::string& page, const std::string& host, double now) {
    pf::Value reply = pf::Value::object();
    // This reply's result is a number, where topicDetail's is the text "1000".
    reply["result"] = 1000;
    if (path == "/mivost/UpdateTopic") return pf::toJSON(reply);
    const int64_t pageNo = sampleNumber(page);
    if (path == "/mivost/topic") {
        reply["method"] = "topic";
        // An empty type lists all topics; text that is not a number reads as 0 and lists the own
        // topics.
        reply["topiclist"] = forumTopics(type.empty() ? -1 : sampleNumber(type), pageNo, host, now);
        return pf::toJSON(reply);
    }
    return std::nullopt;
}

} // namespace sample
