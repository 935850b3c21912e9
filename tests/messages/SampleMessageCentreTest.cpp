// The sample server's message centre: the sample user's counts in every badge shape, and two
// pages of likes (ten, then two) the list can read, of today and of earlier days.
#include "messages/ZanInfo.h"
#include "messages/ZanTableViewCell.h"
#include "platform/foundation/Value.h"
#include "sample/SampleMessageCentre.h"
#include "sample/SampleUnreadLetters.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace sample_message_centre_test {

// Asks the sample message centre for one path, user and page at the given time. When there is no
// answer, the expectation fails and an empty Value is returned.
pf::Value answer(const std::string& path, const std::string& user, const std::string& page, double now) {
    auto body = sample::SampleMessageCentre::answer(path, user, page, "127.0.0.1:1", now);
    EXPECT_TRUE(body.has_value()) << path << user << page;
    return pf::parseJSON(body.value_or("")).value_or(pf::Value());
}

// User 20417 gets 0 comments, 3 likes and 1024 system items. The letter count equals unreadTotal
// with a predicate that is always false, and it has two digits. The overall count is their sum, 3
// + letters + 1024. Any other user, or the unread-letters path, gets no answer.
TEST(SampleMessageCentre, TheSampleUsersCountsHaveEveryBadgeShape) {
    const pf::Value counts = answer("/mivost/GetAllUnreadedInfoCount", "20417", "", 0);
    EXPECT_EQ(pf::textAt(counts, "result"), "1000");
    EXPECT_EQ(pf::textAt(counts, "unreadcommentcount"), "0");
    EXPECT_EQ(pf::textAt(counts, "unreadpraisecount"), "3");
    // The letters the conversations count unread (two digits), and the whole their sum.
    EXPECT_EQ(pf::integerAt(counts, "unreadlettercount"),
              sample::SampleUnreadLetters::unreadTotal([](int64_t) { return false; }));
    EXPECT_EQ(pf::textAt(counts, "unreadlettercount").size(), 2u);
    EXPECT_EQ(pf::textAt(counts, "unreadsystemcount"), "1024");
    EXPECT_EQ(pf::integerAt(counts, "allunreadcount"), 3 + pf::integerAt(counts, "unreadlettercount") + 1024);
    EXPECT_FALSE(sample::SampleMessageCentre::answer("/mivost/GetAllUnreadedInfoCount", "5", "", "h", 0));
    EXPECT_FALSE(sample::SampleMessageCentre::answer("/mivost/GetUnReadLetterList", "20417", "1", "h", 0));
}

// With the scene's current time as now, page 1 holds ten likes, page 2 holds two and page 3 none.
// Each title is backslash-escaped, and both title and content stay non-empty after
// NSStringTransformation.
TEST(SampleMessageCentre, TwelveLikesOverTwoPagesOfTodayAndEarlier) {
    tk::TestScene s;
    const double now = pf::Environment::current().now();
    std::set<std::string> times;
    size_t total = 0;
    for (const char* page : {"1", "2", "3"}) {
        const pf::Value reply = answer("/mivost/GetUnReadBePraiseTopic", "20417", page, now);
        EXPECT_EQ(pf::integerAt(reply, "result"), 1000);
        const pf::Value& list = pf::member(reply, "unreadlist");
        EXPECT_EQ(pf::count(list), std::string(page) == "1" ? 10u : std::string(page) == "2" ? 2u : 0u);
        for (size_t i = 0; i < pf::count(list); ++i, ++total) {
            const ZanInfo info = ZanInfo::infoWithDict(pf::element(list, i));
            EXPECT_NE(info.topic_title.find("\\u"), std::string::npos) << info.topic_title;
            EXPECT_FALSE(ZanTableViewCell::NSStringTransformation(info.topic_title).empty());
            EXPECT_FALSE(ZanTableViewCell::NSStringTransformation(info.topic_content).empty());
            EXPECT_FALSE(info.praiseusername.empty());
            EXPECT_NE(info.praiseuserid, "");
            times.insert(ZanTableViewCell::timeText(info.praisedate));
        }
    }
    EXPECT_EQ(total, 12u);
    bool today = false, earlier = false;
    // A time text with a colon counts as today and any other as an earlier day; both must appear
    // among the twelve.
    for (const auto& t : times) (t.find(':') != std::string::npos ? today : earlier) = true;
    EXPECT_TRUE(today && earlier);
}

} // namespace sample_message_centre_test
