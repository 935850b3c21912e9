/*
 * These tests check pf::DateFormatter and pf::Calendar against the single instant kMonday, seen
 * from a zone east of UTC and one west of it. The zone is either given to a formatter directly or
 * set as the default with pf::TimeZone::setDefault, inside a tk::TestEnvironment.
 */
#include "testkit/TestEnvironment.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

namespace date_test {

// 2026-12-14 10:00:00 UTC, a Monday.
constexpr double kMonday = 1797242400.0;

TEST(Dates, PatternInZonesEastAndWest) {
    tk::TestEnvironment te;
    struct Case {
        const char* zone;
        const char* text;
    };
    // At this instant Shanghai is UTC+8 and New York is UTC-5, so the same moment reads 18:00 and
    // 05:00 on the same day, and parsing gives the instant back.
    for (const Case& c :
         {Case{"Asia/Shanghai", "2026-12-14 18:00 周一"}, Case{"America/New_York", "2026-12-14 05:00 周一"}}) {
        pf::DateFormatter f("yyyy-MM-dd HH:mm EEE", "zh_CN", c.zone);
        EXPECT_EQ(f.format(kMonday), c.text);
        EXPECT_EQ(f.parse(c.text), kMonday);
    }
    // A formatter built without a zone follows the default zone in force when it formats, so
    // changing the default changes its output.
    pf::DateFormatter f("MM-dd HH:mm分");
    pf::TimeZone::setDefault("GMT+08:00");
    EXPECT_EQ(f.format(kMonday), "12-14 18:00分");
    pf::TimeZone::setDefault("GMT-05:00");
    EXPECT_EQ(f.format(kMonday), "12-14 05:00分");
    // Text that covers only part of the pattern does not parse.
    EXPECT_FALSE(f.parse("12-14"));
    EXPECT_FALSE(f.parse("not a date"));
    pf::DateFormatter en("EEE MMM dd HH:mm:ss ZZZ yyyy", "en_US");
    // The +0800 offset in the text makes 18:00 the same instant as kMonday.
    EXPECT_EQ(en.parse("Mon Dec 14 18:00:00 +0800 2026"), kMonday);
}

TEST(Dates, GregorianCalendarInAZone) {
    tk::TestEnvironment te;
    pf::TimeZone::setDefault("America/New_York");
    EXPECT_EQ(pf::TimeZone::defaultZone(), "America/New_York");
    auto c = pf::Calendar::components(kMonday);
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 12);
    EXPECT_EQ(c.day, 14);
    EXPECT_EQ(c.hour, 5);
    // Weekdays count from Sunday as 1, so Monday is 2.
    EXPECT_EQ(c.weekday, 2);
    EXPECT_EQ(pf::Calendar::secondsFromGMT(kMonday), -5 * 3600);
    EXPECT_EQ(pf::Calendar::secondsFromGMT(kMonday, "Asia/Shanghai"), 8 * 3600);
    // Two months after December is February, and 18 days after the 14th of December falls in the
    // next year.
    EXPECT_EQ(pf::Calendar::components(pf::Calendar::addMonths(kMonday, 2)).month, 2);
    EXPECT_EQ(pf::Calendar::components(pf::Calendar::addDays(kMonday, 18)).year, 2027);
    // 05:00 local time minus five hours is midnight in New York.
    EXPECT_EQ(pf::Calendar::startOfDay(kMonday), kMonday - 5 * 3600);
    // 21:00 New York is the next morning in Shanghai.
    EXPECT_TRUE(pf::Calendar::isSameDay(kMonday, kMonday + 16 * 3600));
    EXPECT_FALSE(pf::Calendar::isSameDay(kMonday, kMonday + 16 * 3600, "Asia/Shanghai"));
    EXPECT_TRUE(pf::TimeZone::isKnown("Asia/Shanghai"));
    EXPECT_FALSE(pf::TimeZone::isKnown("Nowhere/Else"));
}

} // namespace date_test
