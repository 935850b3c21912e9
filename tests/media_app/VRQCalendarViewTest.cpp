#include "VRQCalendarTestSupport.h"

#include "media/VRQCalendarMonthHeaderCell.h"
#include "platform/ui/IndexPath.h"

#include <gtest/gtest.h>

namespace vrq_calendar_view_test {

using vrq_calendar_test_support::CalendarOptions;
using vrq_calendar_test_support::CalendarScene;
using vrq_calendar_test_support::day;

TEST(VRQCalendarView, WholeMonthsFromFirstToLastDate) {
    CalendarScene s;
    auto view = s.make(day(2015, 11, 3, 14), day(2016, 3, 12, 9));
    EXPECT_EQ(view->firstDate(), day(2015, 11, 1));
    EXPECT_EQ(view->lastDate(), day(2016, 3, 31));
    ASSERT_EQ(s.table().numberOfSections(), 5);
    EXPECT_EQ(view->firstOfMonthForSection(0), day(2015, 11, 1));
    EXPECT_EQ(view->firstOfMonthForSection(4), day(2016, 3, 1));
}

TEST(VRQCalendarView, WeeksTheMonthTouchesPlusTitleRow) {
    struct Case {
        std::string locale;
        int year, month, rows;
    };
    const Case cases[] = {
        {"en_US", 2015, 8, 7}, // 31 days from a Saturday: six Sunday weeks
        {"en_US", 2015, 2, 5}, // 28 days from a Sunday
        {"en_US", 2015, 3, 6},
        {"fr_FR", 2015, 3, 7},  // 31 days from a Sunday: six Monday weeks
        {"fr_FR", 2010, 2, 5},  // 28 days from a Monday
        {"fr_FR", 2015, 2, 6},  // 28 days from a Sunday: the last day of a Monday week
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
        CalendarScene s({.locale = c.locale});
        s.make(day(c.year, c.month, 10), day(c.year, c.month, 20));
        ASSERT_EQ(s.table().numberOfSections(), 1);
        EXPECT_EQ(s.table().numberOfRowsInSection(0), c.rows);
    }
}

} // namespace vrq_calendar_view_test
