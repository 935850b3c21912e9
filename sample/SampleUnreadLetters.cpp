#include "sample/SampleUnreadLetters.h"

#include "sample/SamplePaging.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>

namespace sample {

namespace {

constexpr int64_t kUnreadSampleUser = 20417;
constexpr int kUnreadPageSize = 20;

struct UnreadPartner {
    int64_t sid;
    const char* name;
    const char* letter;
};

// The first two are the partners of the sample conversations.
constexpr UnreadPartner kUnreadPartners[] = {
    {2046, "梅韵流芳", "到了剧场门口给我打电话。"},
    {3051, "京胡老李", "下周三见。"},
    {4102, "程派票友", "今晚的《荒山泪》您听了吗？"},
    {4117, "梨园小生", "明天票房见🎭"},
    {4125, "青衣素心", "谢谢您的指点！"},
    {4133, "老生马派", "《借东风》那段唱腔真是好。"},
    {4141, "花脸铜锤", "下周排《铡美案》，来帮忙吗？"},
    {4158, "昆曲雅韵", "《牡丹亭》全本演出，票已经买好了。"},
    {4166, "武生短打", "练功别忘了先压腿。"},
    {4174, "越剧迷", "越剧和京剧的水袖不太一样。"},
    {4182, "豫剧常香", "“刘大哥讲话理太偏”唱得真带劲！"},
    {4190, "评剧新凤", "您要的曲谱我发到邮箱了。"},
    {4207, "黄梅戏迷", "《天仙配》您更喜欢哪个版本？"},
    {4215, "秦腔吼", "有空来西安听秦腔。"},
    {4223, "川剧变脸", "变脸的诀窍可不能外传😄"},
    {4231, "琴师小王", "定弦定高了半个音。"},
    {4248, "鼓师老张", "锣鼓经要背熟。"},
    {4256, "票房主任", "本月票房活动安排已发。"},
    {4264, "戏校学生", "老师说我嗓子条件不错。"},
    {4272, "唱片收藏", "找到一张梅兰芳的老唱片！"},
    {4280, "戏服手艺", "新做的蟒袍绣好了。"},
    {4297, "脸谱画师", "关羽的脸谱用的是红色。"},
    {4305, "长安剧场", "本周演出信息请查收。"},
    {4313, "余派传人", "《搜孤救孤》的唱法我们再聊。"},
    {4321, "荀派花旦", "《红娘》里的念白很俏皮。"},
    {4338, "尚派刀马", "《昭君出塞》的身段太难了。"},
    {4346, "张派青衣", "《状元媒》您唱过吗？"},
    {4354, "杨派老生", "嗓子要养，少吃辣。"},
    {4362, "裘派花脸", "《赤桑镇》下月演出。"},
    {4370, "叶派小生", "小生的小嗓不好练。"},
    {4387, "丑角小李", "哈哈，那段数板太逗了。"},
    {4395, "老旦李派", "《钓金龟》唱词我整理好了。"},
    {4403, "戏迷老周", "今天电视里有《四郎探母》。"},
    {4411, "剧评人", "新写了一篇《霸王别姬》的评论。"},
    {4428, "京剧社", "社团招新，欢迎报名。"},
    {4436, "胡琴爱好", "新买的京二胡音色很好。"},
    {4444, "戏曲摄影", "上次演出的照片洗出来了。"},
    {4452, "票友之家", "周末联谊会别迟到。"},
    {4469, "戏曲频道", "感谢您的收看与支持！"},
    {4477, "老戏骨", "多听老唱片，少走弯路。"},
};

// Letters not yet read, in turn: the last this many letters of the partner. A conversation
// with none ends in a letter read already.
constexpr int64_t kUnreadCounts[] = {1, 0, 3, 1, 0, 2, 0, 0};

const char* unreadPicture(size_t index) {
    static const char* const pictures[] = {"opera_gold.png", "opera_jade.png", "opera_red.png", "opera_blue.png"};
    return pictures[index % std::size(pictures)];
}

// The time of a row's last letter: the first rows a few minutes apart today, then a day
// further back every few rows.
double unreadLetterTime(int64_t index, double now) {
    return index < 5 ? now - 180 - 600 * static_cast<double>(index) : now - 86400.0 * static_cast<double>(index / 3);
}

} // namespace

std::optional<std::string> SampleUnreadLetters::answer(const std::string& path, const std::string& pageSize,
                                                       const std::string& page, const std::string& host, double now) {
    if (path != "/mivost/GetUnReadLetterList" && path != "/mivost/GetMyLetterList") return std::nullopt;
    pf::Value reply = pf::Value::object();
    reply["result"] = 1000;
    reply["letterlist"] = pf::Value::array();
    const int64_t asked = sampleNumber(pageSize);
    if (const auto rows = samplePage(page, asked > 0 ? asked : kUnreadPageSize)) {
        for (int64_t i = rows->first; i < rows->first + rows->size; ++i) {
            const auto index = static_cast<size_t>(i);
            if (index >= std::size(kUnreadPartners)) break;
            const UnreadPartner& p = kUnreadPartners[index];
            pf::Value l = pf::Value::object();
            l["lid"] = p.sid * 10;
            l["senduserid"] = p.sid;
            l["besenduserid"] = kUnreadSampleUser;
            l["msgid"] = p.sid * 10 + 1;
            l["createtime"] = std::to_string(static_cast<int64_t>(unreadLetterTime(i, now) * 1000));
            l["msgtext"] = pf::nonLossyASCIIEncode(p.letter);
            l["singername"] = p.name;
            l["singerimgurl"] = "http://" + host + "/pictures/" + unreadPicture(index);
            l["unreadlettercount"] = std::to_string(kUnreadCounts[index % std::size(kUnreadCounts)]);
            reply["letterlist"].push_back(l);
        }
    }
    return pf::toJSON(reply);
}

std::optional<SampleUnreadLetters::Partner> SampleUnreadLetters::partner(int64_t sid, double now) {
    for (size_t i = 0; i < std::size(kUnreadPartners); ++i) {
        const UnreadPartner& p = kUnreadPartners[i];
        if (p.sid == sid)
            return Partner{p.name, unreadPicture(i), p.letter, kUnreadCounts[i % std::size(kUnreadCounts)],
                           unreadLetterTime(static_cast<int64_t>(i), now)};
    }
    return std::nullopt;
}

int64_t SampleUnreadLetters::unreadTotal(const std::function<bool(int64_t sid)>& read) {
    int64_t total = 0;
    for (size_t i = 0; i < std::size(kUnreadPartners); ++i)
        if (!read(kUnreadPartners[i].sid)) total += kUnreadCounts[i % std::size(kUnreadCounts)];
    return total;
}

} // namespace sample
