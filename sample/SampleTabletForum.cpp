#include "sample/SampleTabletForum.h"

#include "sample/SampleForum.h"
#include "sample/SamplePaging.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>

namespace sample {

namespace {

constexpr int kTabletForumPage = 50;
constexpr int64_t kTabletForumUser = 20417;

struct TabletForumSubject {
    const char* title;
    const char* content;
    const char* author;
    int64_t authorId;
    int64_t phoneTopic; // the same topic in the phone's lists (0: none), whose id and counts it shows
};

constexpr TabletForumSubject kTabletForumSubjects[] = {
    {"《锁麟囊》春秋亭一段，大家最喜欢哪个版本？", "程派唱腔婉转，听了几十年还是听不够。", "程派票友", 4102, 9003},
    {"初学京胡，定弦总是不准怎么办", "内弦定 D，外弦定 A，可是总觉得高了一点，请老师们指点。", "琴师小王", 4231, 9004},
    {"梅派《贵妃醉酒》身段心得", "卧鱼的动作要领在于腰腿并用，慢慢练。", "青衣素心", 4125, 9005},
    {"昆曲《牡丹亭》游园惊梦观后感🎭", "“原来姹紫嫣红开遍”一句唱得人心都化了。", "昆曲雅韵", 4158, 9006},
    {"求《四郎探母》坐宫一折的曲谱", "哪位有完整的曲谱，可以分享一下吗？", "戏校学生", 4264, 9007},
    {"脸谱颜色的含义，整理了一份表格", "红色忠勇，黑色刚直，白色奸诈，蓝色桀骜……", "脸谱画师", 4297, 9009},
    {"越剧和京剧水袖有什么不同？", "越剧的水袖更长更柔，京剧讲究脆和帅。", "越剧迷", 4174, 9010},
    {"老唱片翻录分享：梅兰芳《天女散花》", "翻录自七十八转唱片，音质尚可。", "唱片收藏", 4272, 9011},
    {"票房周末联谊会报名", "时间：周日下午两点，地点：文化馆二楼。", "票房主任", 4256, 9012},
    {"《空城计》城楼一段的板式", "慢板转二六再转快板，层次分明。", "老生票友", 4311, 0},
};

constexpr const char* kTabletForumPictures[] = {"opera_gold.png", "opera_jade.png", "opera_red.png", "opera_blue.png"};

constexpr const char* kTabletForumRemarks[] = {
    "说得好！",
    "我也最喜欢这一段，每次听都觉得回味无穷。",
    "谢谢分享，收藏了。",
    "请教了老师，原来是弓子的力度不对，慢慢练就好了。",
};

// Rows in each list: all topics, the user's published topics, the topics the user replied to.
constexpr int kTabletForumRows[] = {80, 63, 34};

std::string tabletForumPicture(const std::string& host, size_t index) {
    return "http://" + host +
           "/get.mvc/getTheImage?fileName=" + kTabletForumPictures[index % std::size(kTabletForumPictures)] +
           "&appid=1217";
}

std::string tabletForumMillis(double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); }

pf::Value tabletForumTopics(int list, int64_t pageNo, const std::string& host, double now) {
    pf::Value rows = pf::Value::array();
    const int64_t total = kTabletForumRows[list];
    const auto page = samplePage(pageNo, kTabletForumPage);
    for (int64_t i = page ? page->first : total; page && i < page->first + page->size && i < total; ++i) {
        const auto index = static_cast<size_t>(i);
        const TabletForumSubject& t = kTabletForumSubjects[index % std::size(kTabletForumSubjects)];
        const bool own = list == 1;
        const double when = now - 600 - 2700 * static_cast<double>(i);
        const int64_t round = i / static_cast<int64_t>(std::size(kTabletForumSubjects));
        const std::string title =
            round == 0 ? std::string(t.title) : std::string(t.title) + "（" + std::to_string(round + 1) + "）";
        // The first round is the phone's own topics, as one forum shows them on every device.
        const bool shared = round == 0 && t.phoneTopic != 0;
        const int64_t id = shared ? t.phoneTopic + (own ? 100 : 0) : 20000 + list * 1000 + i;
        const auto counts = SampleForum::counts(id);
        pf::Value e = pf::Value::object();
        e["topicid"] = id;
        e["topictitle"] = pf::nonLossyASCIIEncode(title);
        e["topiccontent"] = pf::nonLossyASCIIEncode(t.content);
        e["userid"] = own ? kTabletForumUser : t.authorId;
        e["username"] = own ? "戏迷小张" : t.author;
        e["userimgurl"] = tabletForumPicture(host, index);
        e["userimgguid"] = "head" + std::to_string(own ? kTabletForumUser : t.authorId);
        e["userimgformat"] = ".png";
        e["uploadimgurl"] = index % 4 == 0 ? tabletForumPicture(host, index + 1) : std::string();
        e["uploadimgguid"] = index % 4 == 0 ? "tablettopic" + std::to_string(i) : std::string();
        e["uploadimgformat"] = ".jpg";
        e["praisecount"] = std::to_string(counts ? counts->praises : (i * 37) % 400);
        e["commentcount"] = counts ? counts->comments : SampleForum::commentCount(id);
        e["ispraise"] = index % 2 == 0 ? "1" : "0";
        e["datetime"] = tabletForumMillis(when - 3600);
        e["totopstatus"] = list == 0 && i < 2 ? "1" : "0";
        e["colstatus"] = "0";
        if (own) e["unreadtopiccommentcount"] = index % 5 == 0 ? 3 : 0;
        if (list == 2) {
            e["loginusername"] = "戏迷小张";
            e["loginuserimgurl"] = tabletForumPicture(host, 3);
            e["remark"] = pf::nonLossyASCIIEncode(kTabletForumRemarks[index % std::size(kTabletForumRemarks)]);
            e["commentdatetime"] = tabletForumMillis(when);
        }
        rows.push_back(e);
    }
    return rows;
}

} // namespace

std::optional<std::string> SampleTabletForum::answer(const std::string& path, const std::string& pageSize,
                                                     const std::string& type, const std::string& page,
                                                     const std::string& host, double now) {
    if (sampleNumber(pageSize) != kTabletForumPage) return std::nullopt;
    pf::Value reply = pf::Value::object();
    reply["result"] = "1000";
    const int64_t pageNo = sampleNumber(page);
    if (path == "/mivost/topic") {
        const int list = type.empty() ? 0 : sampleNumber(type) == 0 ? 1 : 2;
        reply["method"] = "topic";
        reply["topiclist"] = tabletForumTopics(list, pageNo, host, now);
        return pf::toJSON(reply);
    }
    return std::nullopt;
}

} // namespace sample
