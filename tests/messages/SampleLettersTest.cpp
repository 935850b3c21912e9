// The sample server's letters: three full pages per conversation, then an empty one, each page
// oldest first with realistic gaps.
#include "sample/SampleLetters.h"
#include "messages/WDDirectMessages.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sample_letters_test {

// Asks the sample letters for one partner and page at a fixed time. When there is no answer, the
// expectation fails and an empty Value is returned.
pf::Value letters(const std::string& partner, const std::string& page, double now = 1.8e9) {
    auto body = sample::SampleLetters::answer("/mivost/GetLetterList", partner, page, "127.0.0.1:1", now);
    EXPECT_TRUE(body.has_value());
    return pf::parseJSON(body.value_or("")).value_or(pf::Value());
}

// Partners 2046 and 3051 have ten letters on each of pages 1 to 3. Page 4, page 0, an unknown
// partner and non-numeric input all give an empty list. Any other path gets no answer at all.
TEST(SampleLetters, ThreePagesOfTenPerPartnerThenNothing) {
    struct Case {
        const char* partner;
        const char* page;
        size_t count;
    };
    const std::vector<Case> cases{{"2046", "1", 10}, {"2046", "3", 10}, {"2046", "4", 0}, {"3051", "2", 10},
                                  {"3051", "0", 0},  {"77", "1", 0},    {"x", "y", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(pf::count(pf::member(letters(c.partner, c.page), "letterlist")), c.count)
            << c.partner << " " << c.page;
    }
    EXPECT_FALSE(sample::SampleLetters::answer("/mivost/other", "2046", "1", "h", 0));
}

// Reading pages 3, 2 and 1 in that order gives 30 letters whose createtime strictly rises, so page
// 1 holds the newest. Every message is backslash-escaped. intervalFromLastDate must be true for
// some neighbouring pairs and false for others.
TEST(SampleLetters, PagesRunOldestFirstAndTheNewestPageIsNewest) {
    std::vector<double> times;
    bool shortGap = false;
    bool longGap = false;
    for (const char* page : {"3", "2", "1"}) {
        const pf::Value list = pf::member(letters("2046", page), "letterlist");
        for (size_t i = 0; i < pf::count(list); ++i) {
            const pf::Value& l = pf::element(list, i);
            EXPECT_NE(pf::textAt(l, "msgtext").find("\\u"), std::string::npos);
            const double t = std::stod(pf::textAt(l, "createtime"));
            if (!times.empty()) {
                EXPECT_GT(t, times.back());
                const bool gap = WDDirectMessages::intervalFromLastDate(
                    std::to_string(static_cast<long long>(times.back())), pf::textAt(l, "createtime"));
                (gap ? longGap : shortGap) = true;
            }
            times.push_back(t);
        }
    }
    EXPECT_EQ(times.size(), 30u);
    EXPECT_TRUE(shortGap);
    EXPECT_TRUE(longGap);
}

} // namespace sample_letters_test
