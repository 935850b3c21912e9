// The sample server's theatre: stage counts made from the day of the request, and the show
// pages their addresses lead to.
#include "data/QBParser.h"
#include "platform/foundation/Value.h"
#include "sample/SampleStages.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>

namespace theatre_sample_test {

// Wall-clock seconds since the epoch; the sample gets the real time rather than a scene's fixed
// clock, so its window follows the day the test runs.
double realNow() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

TEST(TheatreSample, AboutSixtyDaysOfTheWindowHaveOneToTwelveShowsMostWithAPage) {
    tk::TestEnvironment env;
    const double now = realNow();
    const auto answer = sample::SampleStages::answer("/mivost/api", "stagecount", "127.0.0.1:9", now);
    ASSERT_TRUE(answer);
    const pf::Value reply = pf::Value::parse(answer->body);
    EXPECT_EQ(pf::textAt(reply, "result"), "1000");
    const QBParsedContent parsed = QBParser::parseDataWithContent(reply);
    const auto* days = std::get_if<QBStageDays>(&parsed);
    ASSERT_TRUE(days);
    // 45 to 80 days brackets the roughly sixty days the test name expects.
    EXPECT_GE(days->size(), 45u);
    EXPECT_LE(days->size(), 80u);
    size_t shows = 0;
    size_t pages = 0;
    for (const auto& [key, stage] : *days) {
        EXPECT_GE(stage.showcount, 1) << key;
        EXPECT_LE(stage.showcount, 12) << key;
        EXPECT_EQ(stage.showlist.size(), static_cast<size_t>(stage.showcount)) << key;
        // Dates may lie from 41 days before now to 90 after.
        EXPECT_GE(stage.date, now - 41 * 86400.0);
        EXPECT_LE(stage.date, now + 90 * 86400.0);
        for (const QBShow& show : stage.showlist) {
            ++shows;
            EXPECT_FALSE(show.title.empty());
            EXPECT_LT(show.starttime, show.endtime);
            if (show.url.empty()) continue;
            ++pages;
            const std::string path = show.url.substr(show.url.find('/', 7));
            const auto page = sample::SampleStages::answer(path, "", "127.0.0.1:9", now);
            ASSERT_TRUE(page) << show.url;
            EXPECT_NE(page->body.find(show.title), std::string::npos);
        }
    }
    // More than half of the shows, but not all, carry a page address, so both branches of the loop
    // run.
    EXPECT_GT(pages, shows / 2);
    EXPECT_LT(pages, shows);
}

TEST(TheatreSample, OtherRequestsAndUnknownShowsAreLeftToTheFiles) {
    const double now = realNow();
    for (const auto& [path, method] :
         std::initializer_list<std::pair<const char*, const char*>>{{"/mivost/api", "category"},
                                                                    {"/stage/.html", ""},
                                                                    {"/stage/1-1.html", ""},
                                                                    {"/stage/x-0.html", ""},
                                                                    {"/stage/99999999-0.html", ""},
                                                                    {"/stage/1-0", ""}}) {
        // Each gets no answer: another API method, or a stage path with an empty name, a suffix
        // other than 0, a non-numeric id, an id with no show, or no .html ending.
        SCOPED_TRACE(path);
        EXPECT_FALSE(sample::SampleStages::answer(path, method, "h", now));
    }
}

} // namespace theatre_sample_test
