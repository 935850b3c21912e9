#include "testkit/TestEnvironment.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

namespace locale_test {

double day(int y, int m, int d) { return pf::Calendar::date({y, m, d, 0, 0, 0, 0}); }

// February 2015 and March 2015 both begin on a Sunday; August 2015 on a Saturday.
TEST(Locales, WeekRulesFollowTheLocale) {
    tk::TestEnvironment te;
    pf::TimeZone::setDefault("Asia/Shanghai");
    struct Case {
        const char* locale;
        int firstWeekday;
        int weeksFebruary;
        int weeksMarch;
        int weeksAugust;
        int ordinalOfSunday;
        int ordinalOfSaturday;
    };
    for (const Case& c :
         {Case{"zh_CN", 2, 5, 6, 6, 7, 6}, Case{"en_US", 1, 4, 5, 6, 1, 7}, Case{"ar_EG", 7, 5, 5, 5, 2, 1}}) {
        SCOPED_TRACE(c.locale);
        pf::Locale::setCurrent(c.locale);
        EXPECT_EQ(pf::Calendar::firstWeekday(), c.firstWeekday);
        // Any time in the month counts, including its last second.
        EXPECT_EQ(pf::Calendar::weeksInMonth(day(2015, 2, 1)), c.weeksFebruary);
        EXPECT_EQ(pf::Calendar::weeksInMonth(day(2015, 3, 1) - 1), c.weeksFebruary);
        EXPECT_EQ(pf::Calendar::weeksInMonth(day(2015, 3, 17) + 3600 * 15.5), c.weeksMarch);
        EXPECT_EQ(pf::Calendar::weeksInMonth(day(2015, 8, 31)), c.weeksAugust);
        EXPECT_EQ(pf::Calendar::weekdayOrdinal(day(2015, 3, 1)), c.ordinalOfSunday);
        EXPECT_EQ(pf::Calendar::weekdayOrdinal(day(2015, 3, 7) + 86399), c.ordinalOfSaturday);
        // A locale named outright wins over the device's.
        EXPECT_EQ(pf::Calendar::firstWeekday("en_US"), 1);
    }
    EXPECT_EQ(pf::Calendar::daysInWeek(), 7);
}

TEST(Locales, DeviceLocaleBelongsToTheEnvironment) {
    {
        tk::TestEnvironment te;
        EXPECT_EQ(pf::Locale::current(), "zh_CN");
        pf::Locale::setCurrent("en_US");
        EXPECT_EQ(pf::Locale::current(), "en_US");
    }
    tk::TestEnvironment fresh;
    EXPECT_EQ(pf::Locale::current(), "zh_CN");
}

TEST(Locales, MonthAndDayArithmetic) {
    tk::TestEnvironment te;
    pf::TimeZone::setDefault("America/New_York");
    // 3 November to 12 March: four whole months, so five months are shown.
    EXPECT_EQ(pf::Calendar::monthsBetween(day(2015, 11, 3), day(2016, 3, 12)), 4);
    EXPECT_EQ(pf::Calendar::monthsBetween(day(2016, 3, 12), day(2015, 11, 3)), -4);
    // Across the clocks going forward (8 March 2015) a day is 23 hours and still one day.
    EXPECT_EQ(pf::Calendar::daysBetween(day(2015, 3, 7), day(2015, 3, 10)), 3);
    EXPECT_EQ(pf::Calendar::daysBetween(day(2015, 3, 10), day(2015, 3, 7) + 60), -2);
    EXPECT_EQ(pf::Calendar::daysInMonth(day(2015, 2, 14)), 28);
    EXPECT_EQ(pf::Calendar::daysInMonth(day(2016, 2, 29)), 29);
}

TEST(Locales, TemplateAndStyleFormatters) {
    tk::TestEnvironment te;
    pf::TimeZone::setDefault("Asia/Shanghai");
    const double december = day(2015, 12, 1);
    struct Case {
        const char* locale;
        const char* monthPattern;
        const char* monthText;
        const char* longDate;
    };
    for (const Case& c : {Case{"zh_CN", "yyyy年M月", "2015年12月", "2015年12月1日"},
                          Case{"en_US", "MMMM yyyy", "December 2015", "December 1, 2015"}}) {
        SCOPED_TRACE(c.locale);
        const std::string pattern = pf::DateFormatter::dateFormatFromTemplate("yyyyLLLL", c.locale);
        EXPECT_EQ(pattern, c.monthPattern);
        EXPECT_EQ(pf::DateFormatter(pattern, c.locale).format(december), c.monthText);
        pf::DateFormatter style;
        style.setLocale(c.locale);
        style.setDateStyle(pf::DateFormatterStyle::Long);
        EXPECT_EQ(style.format(december), c.longDate);
        // A pattern set afterwards replaces the style.
        style.setDateFormat("d");
        EXPECT_EQ(style.dateStyle(), pf::DateFormatterStyle::None);
        EXPECT_EQ(style.format(december), "1");
    }
    EXPECT_EQ(pf::DateFormatter::dateFormatFromTemplate("", "zh_CN"), "");

    // Narrow stand-alone weekdays and the year with the short month, 1 to 7 March 2015.
    pf::DateFormatter weekday("ccccc", "zh_CN");
    pf::DateFormatter month("uuuu年LLL", "zh_CN");
    std::string days;
    for (int d = 1; d <= 7; ++d) days += weekday.format(day(2015, 3, d));
    EXPECT_EQ(days, "日一二三四五六");
    EXPECT_EQ(month.format(day(2015, 3, 1)), "2015年3月");
    EXPECT_EQ(month.format(december), "2015年12月");
}

TEST(Locales, LanguageDirection) {
    struct Case {
        const char* locale;
        const char* language;
        pf::LanguageDirection direction;
    };
    for (const Case& c :
         {Case{"zh_CN", "zh", pf::LanguageDirection::LeftToRight},
          Case{"en_US", "en", pf::LanguageDirection::LeftToRight},
          Case{"ar_EG", "ar", pf::LanguageDirection::RightToLeft},
          Case{"he_IL", "he", pf::LanguageDirection::RightToLeft}, Case{"", "", pf::LanguageDirection::Unknown}}) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(pf::Locale::languageCode(c.locale), c.language);
        EXPECT_EQ(pf::Locale::characterDirection(c.language), c.direction);
    }
}

} // namespace locale_test
