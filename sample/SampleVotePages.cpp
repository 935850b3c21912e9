#include "sample/SampleVotePages.h"

#include "sample/SamplePaging.h"
#include "sample/SampleState.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>
#include <vector>

namespace sample {

namespace {

struct VoteQuestion {
    int64_t voteid;
    const char* question;
    std::vector<const char*> options;
};

const std::vector<VoteQuestion>& voteQuestions() {
    static const std::vector<VoteQuestion> questions{
        {1081, "您最喜爱的京剧旦角流派", {"梅派", "程派", "荀派", "尚派"}},
        {1083, "春晚戏曲节目您想看哪一出", {"《锁麟囊》", "《贵妃醉酒》", "《三岔口》", "《天仙配》", "《花木兰》"}},
        {1085, "年度最佳青年演员评选", {"老生组", "青衣组", "花脸组", "小生组"}},
        {1087, "哪个地方剧种最打动您", {"越剧", "黄梅戏", "豫剧", "评剧", "川剧"}},
        {1089,
         "经典唱段票选",
         {"《空城计》我正在城楼观山景", "《霸王别姬》看大王在帐中和衣睡稳", "《锁麟囊》春秋亭外风雨暴"}},
        {1091, "戏曲进校园您支持吗", {"支持，从小学开始", "支持，作为选修课", "顺其自然"}},
    };
    return questions;
}

const std::vector<const char*> kVoteGeneralOptions{"非常喜欢", "比较喜欢", "一般", "还不了解"};

const std::vector<const char*>& voteOptions(int64_t voteid) {
    for (const auto& q : voteQuestions())
        if (q.voteid == voteid) return q.options;
    return kVoteGeneralOptions;
}

std::string voteQuestion(int64_t voteid) {
    for (const auto& q : voteQuestions())
        if (q.voteid == voteid) return q.question;
    return "请为您支持的选项投上一票";
}

// Votes cast before the sample server started, so that a result has a shape.
int64_t voteEarlierCount(int64_t voteid, size_t option) {
    return 120 + (voteid * 37 + static_cast<int64_t>(option) * 211) % 900;
}

std::string votePagesEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string voteAddress(const std::string& page, int64_t voteid, const std::string& userID, int64_t choice) {
    std::string address = "/votepage/" + page + "?voteid=" + std::to_string(voteid);
    if (!userID.empty()) address += "&userid=" + userID;
    if (choice > 0) address += "&choice=" + std::to_string(choice);
    return votePagesEscaped(address);
}

bool voteSafeUser(const std::string& id) {
    return !id.empty() && id.size() <= 32 &&
           id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-") ==
               std::string::npos;
}

std::string voteHead(const std::string& heading, int64_t voteid) {
    std::string body = "<html><head><title>投票</title>"
                       "<meta name=\"viewport\" content=\"width=device-width\"></head><body>";
    body += "<h2>" + heading + "</h2>";
    body += "<h3>" + votePagesEscaped(voteQuestion(voteid)) + "</h3>";
    body += "<p>投票编号：" + std::to_string(voteid) + "</p>";
    return body;
}

} // namespace

std::optional<std::string> SampleVotePages::page(SampleState& state, const std::string& path,
                                                 const SamplePosts::Param& param) {
    const bool running = path == "/votepage/index";
    if (!running && path != "/votepage/complete") return std::nullopt;
    const int64_t voteid = sampleNumber(param("voteid"));
    const std::string userID = voteSafeUser(param("userid")) ? param("userid") : std::string();
    const auto& options = voteOptions(voteid);
    const int64_t asked = sampleNumber(param("choice"));
    const int64_t choice = asked >= 1 && asked <= std::ssize(options) ? asked : 0;
    const std::string key = std::to_string(voteid);
    if (running) {
        std::string body = voteHead("投票进行中", voteid);
        if (userID.empty()) return body + "<p>登录后即可投票</p></body></html>";
        body += "<p>用户：" + votePagesEscaped(userID) + "</p>";
        body += "<p>请选择您支持的选项，每人限投一次。</p><ul>";
        for (size_t i = 0; i < options.size(); ++i) {
            const auto n = static_cast<int64_t>(i) + 1;
            body += "<li><a href=\"" + voteAddress("index", voteid, userID, n) + "\">" + (n == choice ? "● " : "○ ") +
                    options[i] + "</a></li>";
        }
        body += "</ul>";
        body += choice > 0 ? "<p><a href=\"" + voteAddress("complete", voteid, userID, choice) + "\">确认投票</a></p>"
                           : "<p>选好后点“确认投票”</p>";
        return body + "</body></html>";
    }
    // A signed-in user's first vote counts; a second one only shows the result.
    std::string note = "感谢参与，结果已公布。";
    if (!userID.empty() && choice > 0) {
        bool voted = false;
        for (const auto& v : state.list("votes", key)) voted |= pf::textAt(v, "userid") == userID;
        pf::Value vote = pf::Value::object();
        vote["userid"] = userID;
        vote["choice"] = choice;
        if (voted) {
            note = "您已经投过票了，每人限投一次。";
        } else if (state.append("votes", key, vote)) {
            note = "投票成功，感谢参与！";
        } else {
            note = "投票没有记下，请稍后再试。";
        }
    }
    const std::vector<int64_t> counts = SampleVotePages::counts(state, voteid);
    int64_t total = 0;
    for (const int64_t c : counts) total += c;
    std::string body = voteHead("投票结果", voteid);
    body += "<p>" + note + "</p><ul>";
    for (size_t i = 0; i < options.size(); ++i) {
        const int64_t percent = total > 0 ? (counts[i] * 100 + total / 2) / total : 0;
        body += "<li>" + std::string(options[i]) + "：" + std::to_string(counts[i]) + " 票（" +
                std::to_string(percent) + "%）</li>";
    }
    body += "</ul><p>共 " + std::to_string(total) + " 票</p></body></html>";
    return body;
}

std::vector<int64_t> SampleVotePages::counts(const SampleState& state, int64_t voteid) {
    const auto& options = voteOptions(voteid);
    std::vector<int64_t> counts(options.size());
    for (size_t i = 0; i < options.size(); ++i) counts[i] = voteEarlierCount(voteid, i);
    for (const auto& v : state.list("votes", std::to_string(voteid))) {
        const int64_t c = pf::integerAt(v, "choice");
        if (c >= 1 && c <= std::ssize(options)) ++counts[static_cast<size_t>(c - 1)];
    }
    return counts;
}

void SampleVotePages::countVoters(const SampleState& state, pf::Value& reply) {
    pf::Value& list = reply["votelist"];
    if (!list.is_array()) return;
    for (auto& vote : list) {
        if (!vote.is_object() || !vote.contains("voteid")) continue;
        int64_t total = 0;
        for (const int64_t c : counts(state, pf::integerAt(vote, "voteid"))) total += c;
        vote["voteusercount"] = total;
    }
}

} // namespace sample
