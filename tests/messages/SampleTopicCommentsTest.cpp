// The sample server's received comments: 25 entries in pages of the asked size, then nothing,
// with the kinds of remark and time the lists must show.
#include "sample/SampleTopicComments.h"
#include "data/QBServer.h"
#include "messages/MessageInfo.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sample_topic_comments_test {

// A fixed now keeps the one-hour split in the remarks test stable.
constexpr double kNow = 1.8e9;

// Fetches one page at the given page size, expects result 1000 and turns each entry of
// topiccommentlist into a MessageInfo.
std::vector<MessageInfo> commentsPage(const std::string& size, const std::string& page) {
    auto body = sample::SampleTopicComments::answer("/mivost/GetUnReadTopicComment", size, page, "127.0.0.1:1", kNow);
    EXPECT_TRUE(body.has_value());
    const pf::Value reply = pf::parseJSON(body.value_or("")).value_or(pf::Value());
    EXPECT_EQ(pf::integerAt(reply, "result"), 1000);
    std::vector<MessageInfo> out;
    const pf::Value& list = pf::member(reply, "topiccommentlist");
    for (size_t i = 0; i < pf::count(list); ++i) out.push_back(MessageInfo::infoWithDict(pf::element(list, i)));
    return out;
}

// Pages of 10 give 10, 10, 5 and 0 entries; pages of 20 give 20, 5 and 0. Both add up to 25. Any
// other path gets no answer.
TEST(SampleTopicComments, TwentyFiveEntriesInPagesOfTheAskedSizeThenNothing) {
    struct Case {
        const char* size;
        std::vector<size_t> counts;
    };
    for (const Case& c : std::vector<Case>{{"10", {10, 10, 5, 0}}, {"20", {20, 5, 0}}}) {
        std::vector<size_t> got;
        for (size_t p = 1; p <= c.counts.size(); ++p) got.push_back(commentsPage(c.size, std::to_string(p)).size());
        EXPECT_EQ(got, c.counts) << c.size;
    }
    EXPECT_FALSE(sample::SampleTopicComments::answer("/mivost/GetUnReadLetterList", "10", "1", "h", kNow));
}

// The first page of 20 must mix escaped and plain remarks. Exactly one entry is by 20417. Some
// entries are under an hour before kNow and some are older. At least one remark is over 60
// characters once shown, and every title shows text.
TEST(SampleTopicComments, RemarksPlainAndEscapedOneOwnTodayAndOlder) {
    const auto all = commentsPage("20", "1");
    int escaped = 0, plain = 0, own = 0, today = 0, older = 0, multiline = 0;
    for (const MessageInfo& m : all) {
        (m.remark.find("\\u") != std::string::npos ? escaped : plain) += 1;
        own += m.commentuserid == "20417";
        const double when = QBServer::dateFromServerTime(m.datetime);
        (kNow - when < 3600 ? today : older) += 1;
        multiline += QBServer::shownText(m.remark).size() > 60;
        EXPECT_FALSE(QBServer::shownText(m.topictitle).empty());
        EXPECT_NE(m.commentid, "");
    }
    EXPECT_GT(escaped, 0);
    EXPECT_GT(plain, 0);
    EXPECT_EQ(own, 1);
    EXPECT_GT(today, 0);
    EXPECT_GT(older, 0);
    EXPECT_GT(multiline, 0);
}

} // namespace sample_topic_comments_test
