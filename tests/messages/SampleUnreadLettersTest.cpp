// The sample server's conversations with unread letters: two pages of twenty, then nothing,
// with every badge shape and rows the list can read.
#include "messages/SixinInfo.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "sample/SampleUnreadLetters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace sample_unread_letters_test {

pf::Value unreadPage(const std::string& page) {
    auto body = sample::SampleUnreadLetters::answer("/mivost/GetUnReadLetterList", page, "127.0.0.1:1", 1.8e9);
    EXPECT_TRUE(body.has_value());
    return pf::parseJSON(body.value_or("")).value_or(pf::Value());
}

TEST(SampleUnreadLetters, TwoPagesOfTwentyWithEveryBadgeThenNothing) {
    std::set<std::string> counts;
    std::set<std::string> partners;
    for (const char* page : {"1", "2"}) {
        const pf::Value reply = unreadPage(page);
        EXPECT_EQ(pf::integerAt(reply, "result"), 1000);
        const pf::Value& list = pf::member(reply, "letterlist");
        ASSERT_EQ(pf::count(list), 20u) << page;
        for (size_t i = 0; i < pf::count(list); ++i) {
            const SixinInfo info = SixinInfo::infoWithDict(pf::element(list, i));
            counts.insert(info.unreadlettercount);
            partners.insert(info.senduserid);
            EXPECT_EQ(info.besenduserid, "20417");
            EXPECT_TRUE(pf::nonLossyASCIIDecode(info.msgtext).has_value()) << info.msgtext;
            EXPECT_FALSE(info.singername.empty());
        }
    }
    EXPECT_EQ(partners.size(), 40u);
    EXPECT_TRUE(partners.count("2046") && partners.count("3051"));
    for (const char* c : {"0", "1", "12", "123", "1000"}) EXPECT_TRUE(counts.count(c)) << c;
    for (const char* page : {"3", "0", "x"}) EXPECT_EQ(pf::count(pf::member(unreadPage(page), "letterlist")), 0u);
    EXPECT_FALSE(sample::SampleUnreadLetters::answer("/mivost/GetLetterList", "1", "h", 0));
}

} // namespace sample_unread_letters_test
