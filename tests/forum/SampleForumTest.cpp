// The sample server's forum lists: twelve topics in each list over two pages, then nothing,
// with pinned topics, counts around 1000, every badge shape and replies of one and of
// several lines; a deletion that succeeds.
#include "forum/FabiaoInfo.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "sample/SampleForum.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <cstdint>
#include <string>

namespace sample_forum_test {

// Asks the sample forum for one list page with a fixed host and time, expects a body and parses
// it. A missing body or unparsable text falls back to a default Value, so the caller's own checks
// report the failure.
pf::Value samplePage(const std::string& path, const std::string& type, const std::string& page) {
    auto body = sample::SampleForum::answer(path, type, page, "127.0.0.1:1", 1.8e9);
    EXPECT_TRUE(body.has_value());
    return pf::parseJSON(body.value_or("")).value_or(pf::Value());
}

TEST(SampleForum, EachListHasTwelveTopicsOverTwoPages) {
    // The three list types are checked the same way. The sets gather both pages, so a topic
    // repeated across pages would leave fewer than twelve ids.
    for (const std::string type : {"", "0", "1"}) {
        std::set<int64_t> ids;
        std::set<int64_t> unread;
        std::set<std::string> remarks;
        int pinned = 0;
        for (const char* page : {"1", "2"}) {
            const pf::Value reply = samplePage("/mivost/topic", type, page);
            EXPECT_EQ(pf::integerAt(reply, "result"), 1000);
            const pf::Value& list = pf::member(reply, "topiclist");
            // Page 1 carries ten topics and page 2 the other two: 10 + 2 = 12, which matches the
            // distinct-id check below.
            EXPECT_EQ(pf::count(list), page == std::string("1") ? 10u : 2u) << type;
            for (size_t i = 0; i < pf::count(list); ++i) {
                const pf::Value& e = pf::element(list, i);
                ids.insert(pf::integerAt(e, "topicid"));
                // Each pinned topic adds one, because the boolean converts to 0 or 1.
                pinned += pf::booleanAt(e, "totopstatus");
                EXPECT_TRUE(pf::nonLossyASCIIDecode(pf::textAt(e, "topictitle")).has_value());
                EXPECT_NE(pf::textAt(e, "userimgurl").find("/get.mvc/getTheImage?fileName="), std::string::npos);
                // Unread counts are read through FabiaoInfo, so the set holds the values the model
                // takes from each row, not the raw JSON.
                if (type == "0") unread.insert(pf::integer(FabiaoInfo::infoWithDict(e).unreadtopiccommentcount));
                if (type == "1") remarks.insert(pf::textAt(e, "remark"));
            }
        }
        EXPECT_EQ(ids.size(), 12u);
        // A third page still answers, but with an empty list, which is how the list ends.
        EXPECT_EQ(pf::count(pf::member(samplePage("/mivost/topic", type, "3"), "topiclist")), 0u);
        // List type "0" is not required to have pinned topics.
        if (type != "0") {
            EXPECT_GE(pinned, 2) << type;
        }
        if (type == "0") {
            EXPECT_EQ(unread, (std::set<int64_t>{0, 7, 42, 100}));
        }
        if (type == "1") {
            EXPECT_GE(remarks.size(), 2u);
        }
    }
    // UpdateTopic answers success with an empty type and page. The comment path is not one of
    // answer's paths, so it gives no body there.
    EXPECT_EQ(pf::integerAt(samplePage("/mivost/UpdateTopic", "", ""), "result"), 1000);
    EXPECT_FALSE(sample::SampleForum::answer("/mivost/forumcomment", "", "1", "h", 0));
}

} // namespace sample_forum_test

namespace sample_forum_test {

TEST(SampleForum, TopicDetailServesCommentsAndAcceptsReplies) {
    auto page = [](const std::string& topic, const std::string& no) {
        auto body = sample::SampleForum::topicDetail("/mivost/forumcomment", topic, no, "127.0.0.1:1", 1.8e9);
        EXPECT_TRUE(body.has_value());
        return pf::parseJSON(body.value_or("")).value_or(pf::Value());
    };
    // One topic holds 45 comments over pages of 20; its own-list copy holds the same.
    for (const std::string topic : {"9005", "9105"}) {
        size_t total = 0;
        // The four pages are summed whatever their split; with pages of 20 that is 20 + 20 + 5 + 0
        // = 45.
        for (const char* no : {"1", "2", "3", "4"}) total += pf::count(pf::member(page(topic, no), "commentlist"));
        EXPECT_EQ(total, 45u) << topic;
    }
    const pf::Value first = page("9005", "1");
    // Here result is compared as text, while the list replies above compare it as the integer
    // 1000.
    EXPECT_EQ(pf::textAt(first, "result"), "1000");
    bool answers = false;
    bool own = false;
    for (size_t i = 0; i < pf::count(pf::member(first, "commentlist")); ++i) {
        const pf::Value& c = pf::element(pf::member(first, "commentlist"), i);
        // On the first page, at least one comment must answer another user (non-empty isusername)
        // and at least one must come from user 20417.
        answers = answers || !pf::textAt(c, "isusername").empty();
        own = own || pf::textAt(c, "userid") == "20417";
        EXPECT_TRUE(pf::nonLossyASCIIDecode(pf::textAt(c, "remark")).has_value());
    }
    EXPECT_TRUE(answers);
    EXPECT_TRUE(own);
    // Topic 9007 has no comments.
    EXPECT_EQ(pf::count(pf::member(page("9007", "1"), "commentlist")), 0u);
    // Every action path gives a result of "1000" for topic 9005 when no page number is given.
    for (const char* path : {"/mivost/insertforumcomment", "/mivost/LookMyTopic", "/mivost/TopicPraised",
                             "/mivost/UpdateForumComment", "/mivost/report"}) {
        auto body = sample::SampleForum::topicDetail(path, "9005", "", "h", 0);
        ASSERT_TRUE(body.has_value());
        EXPECT_EQ(pf::textAt(pf::parseJSON(*body).value_or(pf::Value()), "result"), "1000");
    }
    // The topic list path belongs to answer, so topicDetail gives no body for it.
    EXPECT_FALSE(sample::SampleForum::topicDetail("/mivost/topic", "9005", "1", "h", 0));
}

} // namespace sample_forum_test
