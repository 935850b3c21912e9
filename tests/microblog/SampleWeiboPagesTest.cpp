// The sample microblog list served in pages of the size asked: two full pages of fifty for
// the tablet page, the phone's pages of twenty unchanged, and the shapes the cards draw.
#include "sample/SampleWeiboPages.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include "platform/foundation/SourceDirectory.h"

namespace sample_weibo_pages_test {

const std::string kFolder = pf::sourceDirectory() + "/sample/data";

pf::Value statusesOf(const std::string& size, const std::string& page) {
    auto body = sample::SampleWeiboPages::answer(kFolder, "/weibo/mivost/api", "getweiboinfo", size, page, "h:1");
    EXPECT_TRUE(body.has_value());
    const pf::Value reply = pf::parseJSON(body.value_or("")).value_or(pf::Value());
    EXPECT_EQ(pf::textAt(reply, "result"), "1000");
    return pf::member(reply, "statuses");
}

TEST(SampleWeiboPages, TwoPagesOfFiftyWithEveryCardShape) {
    std::set<int64_t> ids;
    int reposts = 0, flaggedOff = 0, pictures = 0, anchors = 0, bare = 0;
    for (const char* page : {"1", "2"}) {
        const pf::Value list = statusesOf("50", page);
        ASSERT_EQ(pf::count(list), 50u) << page;
        for (const auto& s : list) {
            ids.insert(pf::integerAt(s, "id"));
            const bool repost = pf::integerAt(s, "weibocontentid") != 0;
            reposts += repost;
            flaggedOff += !repost && pf::has(s, "retweeted_status");
            pictures += !pf::textAt(s, "thumbnail_pic").empty() ||
                        !pf::textAt(pf::member(s, "retweeted_status"), "thumbnail_pic").empty();
            const std::string source = pf::textAt(s, "source");
            anchors += source.find("</a>") != std::string::npos;
            bare += !source.empty() && source.find("</a>") == std::string::npos;
            EXPECT_EQ(pf::textAt(pf::member(s, "user"), "profile_image_url").find("{host}"), std::string::npos);
        }
    }
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_GT(reposts, 20);
    EXPECT_GT(flaggedOff, 0);
    EXPECT_GT(pictures, 20);
    EXPECT_GT(anchors, 50);
    EXPECT_GT(bare, 0);
    EXPECT_EQ(pf::count(statusesOf("50", "3")), 0u);
}

TEST(SampleWeiboPages, PagesOfTwentyAreTheSameStatusesInOrder) {
    const pf::Value fifty = statusesOf("50", "1");
    for (int page = 1; page <= 2; ++page) {
        const pf::Value twenty = statusesOf("20", std::to_string(page));
        ASSERT_EQ(pf::count(twenty), 20u);
        for (size_t i = 0; i < 20; ++i)
            EXPECT_EQ(pf::integerAt(twenty[i], "id"), pf::integerAt(fifty[(page - 1) * 20 + i], "id"));
    }
    for (const char* odd : {"", "0", "-3", "x", "99999999999"}) EXPECT_EQ(pf::count(statusesOf(odd, "1")), 20u) << odd;
    EXPECT_FALSE(sample::SampleWeiboPages::answer(kFolder, "/weibo/mivost/api", "getfollowfriends", "50", "1", "h"));
}

} // namespace sample_weibo_pages_test
