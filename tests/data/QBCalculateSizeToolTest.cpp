#include "data/QBCalculateSizeTool.h"

#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qb_calculate_size_tool_test {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// By the platform's text metric: a Chinese character is as wide as the font size, lines are
// 22 points high at 18, 18 at 15 and 21 at 17. The phone measures within 300 points.
TEST(QBCalculateSizeToolTest, PublishedTopicRowsOnThePhone) {
    tk::TestEnvironment env;
    struct Case {
        std::string title, content;
        double height;
    };
    const Case cases[] = {
        {"京剧", "好", 52 + 20 + 38},
        {repeat("京", 16), "好", 52 + 20 + 38},    // 288 points: one line
        {repeat("京", 17), "好", 73 + 20 + 38},    // 306 points: two lines
        {"京剧", repeat("好", 21), 52 + 38 + 38},  // 315 points at 15: two lines
        {repeat("\\u4eac", 10), "", 52 + 20 + 38}, // decoded: ten characters, one line
        {"", "", 52 + 20 + 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(QBCalculateSizeTool::calculateFabiaoCellHeightWithDict(
                      {{"topictitle", c.title}, {"topiccontent", c.content}}),
                  c.height);
    }
    EXPECT_EQ(QBCalculateSizeTool::calculateFabiaoCellHeightWithDict(nullptr), 110);
}

TEST(QBCalculateSizeToolTest, PublishedTopicRowsOnTheTabletMeasureWithin460) {
    tk::TestEnvironment env{tk::serving("", true)};
    EXPECT_EQ(QBCalculateSizeTool::calculateFabiaoCellHeightWithDict({{"topictitle", repeat("京", 25)}}), 52 + 20 + 38);
    EXPECT_EQ(QBCalculateSizeTool::calculateFabiaoCellHeightWithDict({{"topictitle", repeat("京", 26)}}), 73 + 20 + 38);
}

TEST(QBCalculateSizeToolTest, ReplyRows) {
    struct Case {
        bool tablet;
        std::string remark;
        double height;
    };
    const Case cases[] = {
        {false, "好", 21 + 156},
        {false, repeat("好", 17), 21 + 156}, // 289 points within 300
        {false, repeat("好", 18), 194},      // two lines
        {false, "", 156},
        {false, repeat("\\u597d", 17), 21 + 156},
        {true, repeat("好", 23), 21 + 156}, // 391 points within 398
        {true, repeat("好", 24), 194},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remark);
        tk::TestEnvironment env{tk::serving("", c.tablet)};
        EXPECT_EQ(QBCalculateSizeTool::calculateHuifuCellHeightWithDict({{"remark", c.remark}}), c.height);
    }
}

} // namespace qb_calculate_size_tool_test
