// The sample server's forum lists in the tablet's pages of fifty: more than a page of the
// user's own topics, distinct rows, and nothing for other page sizes.
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "sample/SampleTabletForum.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace sample_tablet_forum_test {

TEST(SampleTabletForum, ListsComeInPagesOfFifty) {
    struct Case {
        const char* path;
        const char* type;
        std::vector<size_t> pages; // rows of pages 1, 2, 3
    };
    // These are the expected rows for pages 1 to 3 of each list type: 50 + 30 = 80 for type "", 50
    // + 13 = 63 for the user's own topics, and 34 for type "1". The third page is empty each time.
    const std::vector<Case> cases{{"/mivost/topic", "", {50, 30, 0}},
                                  {"/mivost/topic", "0", {50, 13, 0}},
                                  {"/mivost/topic", "1", {34, 0, 0}}};
    for (const auto& c : cases) {
        std::set<std::string> rows;
        for (size_t page = 1; page <= 3; ++page) {
            // The second argument is the page size, and only "50" is served.
            auto body = sample::SampleTabletForum::answer(c.path, "50", c.type, std::to_string(page), "h:1", 1.8e9);
            ASSERT_TRUE(body.has_value());
            const auto reply = pf::parseJSON(*body);
            ASSERT_TRUE(reply.has_value());
            EXPECT_EQ(pf::textAt(*reply, "result"), "1000");
            const pf::Value& list = pf::member(*reply, c.path == std::string("/mivost/topic") ? "topiclist" : "letterlist");
            ASSERT_EQ(pf::count(list), c.pages[page - 1]) << c.path << " " << c.type << " " << page;
            for (size_t i = 0; i < pf::count(list); ++i) {
                const pf::Value& e = pf::element(list, i);
                // A row is keyed by its topicid and senduserid joined together, so rows from all
                // pages share one set.
                rows.insert(pf::textAt(e, "topicid") + pf::textAt(e, "senduserid"));
                if (std::string(c.type) == "0") {
                    // Every row of type "0" belongs to user 20417.
                    EXPECT_EQ(pf::integerAt(e, "userid"), 20417);
                }
                // Titles are only checked when the row carries one as a string.
                if (pf::member(e, "topictitle").is_string()) {
                    EXPECT_TRUE(pf::nonLossyASCIIDecode(pf::textAt(e, "topictitle")).has_value());
                }
            }
        }
        // The distinct keys must equal the rows of pages 1 and 2 together, so no row repeats on a
        // later page.
        EXPECT_EQ(rows.size(), c.pages[0] + c.pages[1]) << "distinct rows";
    }
    // Any other page size, including an empty or non-numeric one, gets no answer, and so does
    // UpdateTopic.
    for (const char* size : {"10", "", "x"})
        EXPECT_FALSE(sample::SampleTabletForum::answer("/mivost/topic", size, "0", "1", "h:1", 1.8e9).has_value());
    EXPECT_FALSE(sample::SampleTabletForum::answer("/mivost/UpdateTopic", "50", "", "1", "h:1", 1.8e9).has_value());
}

} // namespace sample_tablet_forum_test
