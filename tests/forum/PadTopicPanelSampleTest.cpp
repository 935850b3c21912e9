// The sample server's comments as the tablet topic panel asks for them, 50 a page.
#include "platform/foundation/Value.h"
#include "sample/SampleForum.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace pad_topic_panel_sample_test {

TEST(PadTopicPanelSample, OneTopicFillsSeveralPagesOfTheAskedSize) {
    struct Case {
        const char* topic;
        const char* pageSize;
        std::vector<size_t> pages; // rows of pages 1, 2, ...
    };
    const Case cases[] = {{"9003", "50", {50, 50, 20, 0}}, {"9003", "", {20, 20, 20, 20, 20, 20, 0}},
                          {"9003", "abc", {20, 20, 20, 20, 20, 20, 0}}, {"9005", "50", {45, 0}},
                          {"9007", "50", {0}}};
    for (const Case& c : cases) {
        std::vector<size_t> rows;
        for (size_t no = 1; no <= c.pages.size(); ++no) {
            const auto body = sample::SampleForum::topicDetail("/mivost/forumcomment", c.topic, std::to_string(no),
                                                               "127.0.0.1:1", 1.8e9, c.pageSize);
            ASSERT_TRUE(body);
            rows.push_back(pf::count(pf::member(pf::parseJSON(*body).value_or(pf::Value()), "commentlist")));
        }
        EXPECT_EQ(rows, c.pages) << c.topic << " " << c.pageSize;
    }
}

} // namespace pad_topic_panel_sample_test
