/*
 * Answers the letter list of one conversation as JSON text. Two partners have fixed conversations.
 * Any other partner that SampleUnreadLetters::partner lists gets a short conversation built on the
 * spot, ending in that partner's listed letter. Times are laid out backwards from the newest
 * letter with a repeating set of gaps. samplePage's rows are counted from the newest end, so page
 * 1 holds the newest ten letters, oldest first.
 */
#include "sample/SampleLetters.h"

#include "sample/SamplePaging.h"

#include "sample/SampleUnreadLetters.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace sample {

namespace {

constexpr int64_t kSampleUser = 20417;
constexpr int kLettersPageSize = 10;

// One fixed conversation: `sid` is the partner's user id and `picture` is a file under /pictures/.
struct LetterPartner {
    int64_t sid;
    const char* name;
    const char* picture;
    // Oldest first; a leading '>' marks a letter of the sample user.
    std::vector<const char*> texts;
};

const std::vector<LetterPartner>& letterPartners() {
    // Built once on the first call and kept for the life of the process, so `found` may point into
    // it.
    static const std::vector<LetterPartner> partners{
        {2046,
         "梅韵流芳",
         "opera_gold.png",
         {">您好，看了您写的《锁麟囊》观后感，很有同感。",
          "谢谢！您也喜欢程派？",
          ">是的，从小跟着爷爷听程砚秋的唱片。",
          "那可真是家学渊源。",
          "我最爱“春秋亭外风雨暴”那一段。",
          ">那段西皮原板，唱得人心里发紧。",
          "下个月长安大戏院有全本《锁麟囊》。",
          ">真的？哪天的场次？",
          "十五号晚上七点半。",
          "我已经订了两张票。",
          ">我也去订，争取坐得近一点。",
          "二楼正中看得最清楚。",
          ">好，我听您的。",
          "您平时自己也唱吗？",
          ">只在票房里唱过几段青衣，嗓子还不够。",
          "多练练就好，贵在坚持。",
          "周末票房有活动，欢迎来玩。",
          ">在哪里？",
          "西城区护国寺街，离地铁站不远。",
          ">那我周六下午过去。",
          "好，我跟琴师打个招呼。",
          ">需要准备什么吗？",
          "带上您最熟的段子就行。",
          ">那我唱《春闺梦》吧。",
          "好选择，那段“被纠缠”很见功夫。",
          ">有点紧张，怕唱砸了。",
          "大家都是票友，没人会笑话。",
          ">谢谢您的鼓励！",
          "周六见。",
          "到了剧场门口给我打电话。"}},
        {3051,
         "京胡老李",
         "opera_jade.png",
         {"您好，听说您想学京胡？",
          ">是的，想找个老师入门。",
          "先从定弦和持弓开始。",
          ">要买什么样的琴？",
          "初学买一把几百元的就够了。",
          ">紫竹的还是黄竹的好？",
          "紫竹音色亮一些。",
          ">明白了，谢谢。",
          "每天练半小时空弦。",
          ">空弦要练多久？",
          "至少一个月，手腕放松了再说。",
          ">好的，我记下了。",
          "有问题随时问我。",
          ">您收学生吗？",
          "周三晚上有个小班。",
          ">学费怎么算？",
          "一期十次，您来了再说。",
          ">那我下周三过去试听。",
          "地址我发您：东城区东四十条。",
          ">收到。",
          "记得带琴。",
          ">一定。",
          "上次您拉的《夜深沉》录音我听了。",
          ">是不是很糟糕？",
          "节奏还不稳，但音准不错。",
          ">我再多练练。",
          "慢慢来，别着急。",
          ">谢谢李老师！",
          "不客气。",
          "下周三见。"}},
    };
    return partners;
}

// What a partner writes before the letter the list shows, when several are unread.
constexpr const char* kLetterAsides[] = {"在吗？", "上回说的那出戏，您看了吗？"};

// Minutes between a letter and the one before it, repeating: some under six, some well over.
constexpr int kLetterGaps[] = {2, 1, 9, 3, 47, 1, 7, 2, 130, 4, 1, 15};

} // namespace

std::optional<std::string> SampleLetters::answer(const std::string& path, const std::string& partner,
                                                 const std::string& page, const std::string& host, double now) {
    if (path != "/mivost/GetLetterList") return std::nullopt;
    pf::Value reply = pf::Value::object();
    reply["result"] = 1000;
    reply["letterlist"] = pf::Value::array();
    const int64_t sid = sampleNumber(partner);
    const auto rows = samplePage(page, kLettersPageSize);
    const LetterPartner* found = nullptr;
    for (const LetterPartner& p : letterPartners()) {
        // Takes the partner whose sid matches; an unknown or unparsable partner leaves `found`
        // null.
        if (p.sid == sid) found = &p;
    }
    // Every other listed partner has a short conversation ending in the letter the list shows,
    // after as many letters as the list counts unread.
    const auto listed = SampleUnreadLetters::partner(sid, now);
    // `brief` holds pointers into the strings of `listed`, which lives until the function returns.
    LetterPartner brief;
    if (!found && listed) {
        brief = {sid, listed->name.c_str(), listed->picture.c_str(), {">您好！看到您也爱听戏，交个朋友吧。"}};
        // With 3 unread, the conversation is the opening letter, two asides and the listed letter,
        // four in all; with 1 or 0 unread it is just the opening and the letter.
        for (int64_t i = 1; i < listed->unread; ++i)
            brief.texts.push_back(kLetterAsides[static_cast<size_t>(i - 1) % std::size(kLetterAsides)]);
        brief.texts.push_back(listed->letter.c_str());
        found = &brief;
    }
    // What this reading clears (the server keeps which conversations were read).
    reply["unreadcount"] = listed ? listed->unread : 0;
    // An invalid page, or a partner found in neither place, gives an empty list with unreadcount
    // still set.
    if (found && rows) {
        const LetterPartner& p = *found;
        const int64_t total = static_cast<int64_t>(p.texts.size());
        // Times from the newest back: the newest letter is the list's, else three minutes old.
        std::vector<double> times(p.texts.size());
        double t = listed ? listed->time : now - 180;
        for (int64_t i = total - 1; i >= 0; --i) {
            times[static_cast<size_t>(i)] = t;
            // Letter i-1 lies gap[i mod 12] minutes before letter i. With 30 letters, letter 28 is
            // 1 minute and letter 27 is 48 minutes before the newest.
            t -= 60.0 * kLetterGaps[static_cast<size_t>(i) % std::size(kLetterGaps)];
        }
        // Rows run back from the newest. With 30 letters, page 1 gives indices 20 to 29, page 3
        // gives 0 to 9, and page 4 gives only negative indices, which are skipped.
        const int64_t end = total - rows->first;
        for (int64_t i = end - rows->size; i < end; ++i) {
            if (i < 0) continue;
            const std::string text = p.texts[static_cast<size_t>(i)];
            // A leading '>' makes the sample user the sender and is cut from the text.
            const bool own = text.starts_with(">");
            pf::Value l = pf::Value::object();
            // Ids are the partner's id × 100 plus the letter's index, so the newest letter with
            // 2046 gets 204629.
            l["lid"] = p.sid * 100 + i;
            l["msgid"] = p.sid * 100 + i;
            l["senduserid"] = own ? kSampleUser : p.sid;
            l["besenduserid"] = own ? p.sid : kSampleUser;
            l["createtime"] = std::to_string(static_cast<int64_t>(times[static_cast<size_t>(i)] * 1000));
            l["msgtext"] = pf::nonLossyASCIIEncode(own ? text.substr(1) : text);
            l["singername"] = own ? "梨园听雨" : p.name;
            l["singerimgurl"] =
                own ? "http://" + host + "/get.mvc/getTheImage?fileName=5b1f0c9e2a7d4c83b6e1f02d9a4c7e58.jpg&appid=1217"
                    : "http://" + host + "/pictures/" + p.picture;
            l["singerimgguid"] = "";
            l["singerimgformat"] = "jpg";
            l["address"] = "北京";
            l["isattention"] = 0;
            reply["letterlist"].push_back(l);
        }
    }
    return pf::toJSON(reply);
}

} // namespace sample
