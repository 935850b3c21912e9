#include "sample/SampleTopicComments.h"

#include "sample/SamplePaging.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>

namespace sample {

namespace {

constexpr int64_t kTopicCommentsUser = 20417;

struct TopicCommenter {
    int64_t sid;
    const char* name;
};

constexpr TopicCommenter kTopicCommenters[] = {
    {4102, "程派票友"}, {4125, "青衣素心"}, {4158, "昆曲雅韵"}, {4231, "琴师小王"}, {4264, "戏校学生"},
    {4297, "脸谱画师"}, {4174, "越剧迷"},   {4272, "唱片收藏"}, {4256, "票房主任"}, {4305, "长安剧场"},
};

struct TopicCommentText {
    const char* text;
    bool escaped;
};

constexpr TopicCommentText kTopicCommentTexts[] = {
    {"说得太好了！", true},
    {"Great performance, thanks for sharing.", false},
    {"这一段我听了几十遍，“春秋亭外风雨暴，何处悲声破寂寥”，程派的唱腔婉转低回，越听越有味道，"
     "建议大家找老唱片对照着听，能听出很多细节。",
     true},
    {"同感🎭", true},
    {"Ok & thanks = +1", false},
    {"请问曲谱哪里能找到？", true},
};

// The sample user's own topics, as the forum's published list numbers them.
constexpr const char* kTopicCommentTitles[] = {
    "【公告】互动区发帖须知",       "【置顶】本周戏曲频道节目预告", "《锁麟囊》春秋亭一段，大家最喜欢哪个版本？",
    "初学京胡，定弦总是不准怎么办", "梅派《贵妃醉酒》身段心得",
};
constexpr const char* kTopicCommentContents[] = {
    "请文明发言，共同维护戏曲爱好者的交流环境。", "周六晚八点播出全本《锁麟囊》，敬请收看。",
    "程派唱腔婉转，听了几十年还是听不够。",       "内弦定 D，外弦定 A，可是总觉得高了一点，请老师们指点。",
    "卧鱼的动作要领在于腰腿并用，慢慢练。",
};

constexpr const char* kTopicCommentPictures[] = {"opera_gold.png", "opera_jade.png", "opera_red.png", "opera_blue.png"};

std::string topicCommentPicture(const std::string& host, size_t index) {
    return "http://" + host +
           "/get.mvc/getTheImage?fileName=" + kTopicCommentPictures[index % std::size(kTopicCommentPictures)] +
           "&appid=1217";
}

std::string topicCommentMillis(double seconds) { return std::to_string(static_cast<int64_t>(seconds * 1000)); }

pf::Value topicCommentEntry(size_t i, const std::string& host, double now) {
    // The fifth comment is the user's own answer on an own topic.
    const bool own = i == 4;
    const TopicCommenter& who = kTopicCommenters[i % std::size(kTopicCommenters)];
    const TopicCommentText& text = kTopicCommentTexts[i % std::size(kTopicCommentTexts)];
    const size_t topic = i % std::size(kTopicCommentTitles);
    const double when = i < 6 ? now - 120 - 700 * static_cast<double>(i) : now - 86400.0 * static_cast<double>(i / 4);
    pf::Value e = pf::Value::object();
    e["colstatus"] = "0";
    e["commentdatetime"] = topicCommentMillis(when);
    e["commentid"] = std::to_string(70001 + i);
    e["commentusername"] = own ? "戏迷小张" : who.name;
    e["commentuserid"] = std::to_string(own ? kTopicCommentsUser : who.sid);
    e["commentuserimgurl"] = topicCommentPicture(host, i);
    e["datetime"] = topicCommentMillis(when);
    e["isreaded"] = "0";
    e["remark"] = text.escaped ? pf::nonLossyASCIIEncode(text.text) : std::string(text.text);
    e["topiccontent"] = pf::nonLossyASCIIEncode(kTopicCommentContents[topic]);
    e["topicid"] = std::to_string(9101 + topic);
    e["topictitle"] = pf::nonLossyASCIIEncode(kTopicCommentTitles[topic]);
    e["userid"] = std::to_string(kTopicCommentsUser);
    e["userimgguid"] = "head20417";
    e["username"] = "戏迷小张";
    e["topicuserimgurl"] = topicCommentPicture(host, 3);
    e["praisecount"] = std::to_string(12 + topic);
    e["commentcount"] = std::to_string(3 + topic);
    return e;
}

} // namespace

std::optional<std::string> SampleTopicComments::answer(const std::string& path, const std::string& pageSize,
                                                       const std::string& page, const std::string& host, double now) {
    if (path != "/mivost/GetUnReadTopicComment") return std::nullopt;
    pf::Value reply = pf::Value::object();
    reply["result"] = 1000;
    reply["topiccommentlist"] = pf::Value::array();
    if (const auto rows = samplePage(page, sampleNumber(pageSize))) {
        for (int64_t i = rows->first; i < rows->first + rows->size && i < kCount; ++i) {
            reply["topiccommentlist"].push_back(topicCommentEntry(static_cast<size_t>(i), host, now));
        }
    }
    return pf::toJSON(reply);
}

} // namespace sample
