/*
 * Checks the month calendar view through a scene in a fixed zone and locale. It covers how the
 * first and last dates widen to whole months, how many rows each month gets and how tall they are,
 * and where each week row starts. It also covers how a selection is stored, marked, scrolled to
 * and reported, and how the delegate can refuse it. The remaining tests cover where a drag comes
 * to rest, how dates outside the months are handled, and how week rows are reused and rewritten as
 * the table scrolls.
 */
#include "VRQCalendarTestSupport.h"

#include "media/VRQCalendarMonthHeaderCell.h"
#include "platform/ui/IndexPath.h"
#include "widgets/UIButtonBadgelet.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace vrq_calendar_view_test {

using vrq_calendar_test_support::CalendarOptions;
using vrq_calendar_test_support::CalendarScene;
using vrq_calendar_test_support::day;

// Starting at 3 November 14:00 and ending on 12 March gives November to March: five sections, one
// for each month.
TEST(VRQCalendarView, WholeMonthsFromFirstToLastDate) {
    CalendarScene s;
    auto view = s.make(day(2015, 11, 3, 14), day(2016, 3, 12, 9));
    EXPECT_EQ(view->firstDate(), day(2015, 11, 1));
    EXPECT_EQ(view->lastDate(), day(2016, 3, 31));
    ASSERT_EQ(s.table().numberOfSections(), 5);
    EXPECT_EQ(view->firstOfMonthForSection(0), day(2015, 11, 1));
    EXPECT_EQ(view->firstOfMonthForSection(4), day(2016, 3, 1));
    EXPECT_FALSE(s.table().bounces());
}

TEST(VRQCalendarView, WeeksTheMonthTouchesPlusTitleRow) {
    struct Case {
        std::string locale;
        int year, month, rows;
    };
    const Case cases[] = {
        {"en_US", 2015, 8, 7},                        // 31 days from a Saturday: six Sunday weeks
        {"en_US", 2015, 2, 5},                        // 28 days from a Sunday
        {"en_US", 2015, 3, 6}, {"fr_FR", 2015, 3, 7}, // 31 days from a Sunday: six Monday weeks
        {"fr_FR", 2010, 2, 5},                        // 28 days from a Monday
        {"fr_FR", 2015, 2, 6},                        // 28 days from a Sunday: the last day of a Monday week
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
        // Only the locale changes between cases. It decides whether weeks start on Sunday (en_US)
        // or Monday (fr_FR).
        CalendarScene s({.locale = c.locale});
        // Both dates fall in the same month, so the view holds exactly one section.
        s.make(day(c.year, c.month, 10), day(c.year, c.month, 20));
        ASSERT_EQ(s.table().numberOfSections(), 1);
        EXPECT_EQ(s.table().numberOfRowsInSection(0), c.rows);
    }
}

TEST(VRQCalendarView, RowHeightsAndReuseIdentifiers) {
    struct Case {
        CalendarOptions options;
        double weekHeight;
    };
    const Case cases[] = {
        {{.screenHeight = 568}, 42},
        {{.screenHeight = 667}, 667.0 / 568 * 42},
        {{.tablet = true}, 768.0 / 568 * 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weekHeight);
        CalendarScene s(c.options);
        s.make(day(2015, 12, 1), day(2015, 12, 31));
        // The month title row is 65 points high whatever the screen; only week rows scale with the
        // screen height. For example, 667 / 568 × 42 ≈ 49.3 points.
        EXPECT_DOUBLE_EQ(s.table().rectForRowAtIndexPath({0, 0}).size.height, 65);
        EXPECT_DOUBLE_EQ(s.table().rectForRowAtIndexPath({0, 1}).size.height, c.weekHeight);
        auto title = s.table().cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(title);
        EXPECT_EQ(title->reuseIdentifier(), "header");
        EXPECT_TRUE(std::dynamic_pointer_cast<VRQCalendarMonthHeaderCell>(title));
        ASSERT_TRUE(s.row(0, 1));
        EXPECT_EQ(s.row(0, 1)->reuseIdentifier(), "row");
    }
}

TEST(VRQCalendarView, EachWeekRowStartsOnTheFirstWeekdayAndOnlyTheLastIsTheBottomRow) {
    struct Case {
        std::string locale;
        int firstRowStart; // a day of November
        int rows;
    };
    // December 2015 begins on a Tuesday.
    const Case cases[] = {{"en_US", 29, 6}, {"fr_FR", 30, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        CalendarScene s({.locale = c.locale});
        s.make(day(2015, 12, 1), day(2015, 12, 31));
        ASSERT_EQ(s.table().numberOfRowsInSection(0), c.rows);
        // Row 0 is the month title, so the week rows start at 1 and each begins 7 days after the
        // one before.
        for (int r = 1; r < c.rows; ++r) {
            SCOPED_TRACE(r);
            auto row = s.row(0, r);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->beginningDate(), pf::Calendar::addDays(day(2015, 11, c.firstRowStart), 7 * (r - 1)));
            EXPECT_EQ(row->isBottomRow(), r == c.rows - 1);
        }
    }
}

TEST(VRQCalendarView, SelectingStoresMidnightMovesTheMarkerScrollsAndThenReports) {
    CalendarScene s;
    auto view = s.make(day(2015, 11, 1), day(2016, 3, 31), {0, 60, 320, 600});
    // The selection is given at 15:30 and must be stored as that day's midnight.
    view->setSelectedDate(day(2015, 11, 4, 15, 30));
    s.advance(1);
    EXPECT_EQ(view->selectedDate(), day(2015, 11, 4));
    auto first = s.row(0, 1); // 1 to 7 November
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->selectedButton()->isHidden());
    // 1 November 2015 is a Sunday, so Wednesday the 4th is button 3 of the en_US week.
    EXPECT_EQ(first->indexOfSelectedButton(), 3);

    view->setSelectedDate(day(2015, 12, 10, 15, 30));
    // The first report is the November selection made above.
    ASSERT_EQ(s.delegate->reported.size(), 2u);
    EXPECT_EQ(s.delegate->reported[1], day(2015, 12, 10));
    EXPECT_EQ(s.delegate->storedWhenReported[1], day(2015, 12, 10)); // stored before the report
    // The delegate was asked about the midnight date, not the 15:30 one.
    EXPECT_NE(std::find(s.delegate->asked.begin(), s.delegate->asked.end(), day(2015, 12, 10)),
              s.delegate->asked.end());
    // Moving the selection hides the old row's marker and resets its index to -1.
    EXPECT_TRUE(first->selectedButton()->isHidden());
    EXPECT_EQ(first->indexOfSelectedButton(), -1);
    auto second = s.row(1, 2); // 6 to 12 December
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->selectedButton()->isHidden());
    // 10 December 2015 is a Thursday, so it is button 4 of the week from 6 to 12 December.
    EXPECT_EQ(second->indexOfSelectedButton(), 4);

    s.advance(1); // the animated scroll to December's title
    // Once the scroll ends, December's title sits at the top of the table.
    EXPECT_DOUBLE_EQ(s.table().contentOffset().y, s.table().rectForSection(1).origin.y);
}

TEST(VRQCalendarView, ARefusingDelegateStopsEverythingOneThatDoesNotAnswerAllowsEveryDay) {
    CalendarScene s;
    auto view = s.make(day(2015, 11, 1), day(2016, 3, 31));
    view->setSelectedDate(day(2015, 11, 4));
    s.advance(1);
    // From here on the delegate refuses only 5 January.
    s.delegate->allow = [](double d) { return d != day(2016, 1, 5); };
    view->setSelectedDate(day(2016, 1, 5, 8));
    s.advance(1);
    EXPECT_EQ(view->selectedDate(), day(2015, 11, 4));
    EXPECT_EQ(s.delegate->reported.size(), 1u);
    // A refused date leaves the stored date, the reports, the scroll and the old marker all as
    // they were.
    EXPECT_DOUBLE_EQ(s.table().contentOffset().y, 0);
    EXPECT_FALSE(s.row(0, 1)->selectedButton()->isHidden());

    // Once answersShouldSelectDate is false, the allow rule no longer blocks 5 January: it is
    // stored, reported and scrolled to as January's section 2.
    s.delegate->answers = false;
    view->setSelectedDate(day(2016, 1, 5, 8));
    s.advance(1);
    EXPECT_EQ(view->selectedDate(), day(2016, 1, 5));
    EXPECT_EQ(s.delegate->reported.size(), 2u);
    EXPECT_DOUBLE_EQ(s.table().contentOffset().y, s.table().rectForSection(2).origin.y);
}

TEST(VRQCalendarView, ADragComesToRestOnAMonthTitle) {
    struct Case {
        int section;
        int row;
        int restsOn;
    };
    // November 2015 to March 2016; each month has five or six week rows. The view cannot go
    // below March's bottom, which lies in February's title row: a drag there rests on February.
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 1}, {0, 5, 1}, {1, 2, 1}, {2, 4, 3}, {2, 3, 3}, {4, 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.section) + "," + std::to_string(c.row));
        CalendarScene s;
        auto view = s.make(day(2015, 11, 1), day(2016, 3, 31));
        // The drag target is 10 points below the top of the chosen row.
        const double to = s.table().rectForRowAtIndexPath({c.section, c.row}).origin.y + 10;
        ASSERT_TRUE(s.ui.drag(s.table(), {0, to}));
        s.ui.settle(s.table());
        // The content cannot scroll past its bottom, so each expected rest point is clipped to
        // this offset.
        const double maxOffset = s.table().contentSize().height - s.table().bounds().size.height;
        EXPECT_DOUBLE_EQ(s.table().contentOffset().y,
                         std::min(s.table().rectForSection(c.restsOn).origin.y, maxOffset));
    }
}

TEST(VRQCalendarView, DatesOutsideTheMonthsAddressTheFirstOrLastMonth) {
    CalendarScene s;
    auto view = s.make(day(2015, 11, 1), day(2016, 1, 31), {0, 60, 320, 200});
    // 20 April 2016 lies after the last month, so the view scrolls to January, the last section.
    view->scrollToDate(day(2016, 4, 20), false);
    EXPECT_DOUBLE_EQ(s.table().contentOffset().y, s.table().rectForSection(2).origin.y);
    EXPECT_EQ(view->sectionForDate(day(2017, 1, 1)), 2);
    // A date after the months addresses the last week row of the last month. January 2016 has six
    // weeks, so that is row 6, after the title.
    EXPECT_EQ(view->indexPathForRowAtDate(day(2016, 4, 20)), pf::IndexPath::forRow(6, 2));
    EXPECT_EQ(view->sectionForDate(day(2015, 6, 1)), 0);
    // A date before the months addresses the first week row of the first month.
    EXPECT_EQ(view->indexPathForRowAtDate(day(2015, 6, 1)), pf::IndexPath::forRow(1, 0));
    view->scrollToDate(day(2015, 6, 1), false);
    EXPECT_DOUBLE_EQ(s.table().contentOffset().y, 0);

    // The out-of-range date is stored as it is, and the view scrolls to the last month.
    view->setSelectedDate(day(2016, 4, 20));
    s.advance(1);
    EXPECT_EQ(view->selectedDate(), day(2016, 4, 20));
    EXPECT_DOUBLE_EQ(s.table().contentOffset().y, s.table().rectForSection(2).origin.y);
    for (const auto& cell : s.table().visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<VRQCalendarRowCell>(cell)) {
            // No week on screen contains 20 April, so no row shows a marker.
            EXPECT_EQ(row->indexOfSelectedButton(), -1);
        }
    }
}

TEST(VRQCalendarView, OnlyRowsOnScreenExistAndAReusedRowIsRewritten) {
    CalendarScene s;
    int made = 0;
    QBStage stage;
    // Four shows on 2 March, keyed by the date as text. The stage data is filled before make()
    // hands it to the view.
    stage.showcount = 4;
    s.stages->emplace("2016-03-02", stage);
    auto view = s.make(day(2015, 11, 1), day(2016, 3, 31));
    const VRQCalendarCell::Class theatre = view->rowCellClass();
    // Wraps the theatre row class in a factory that counts each row it builds, and keeps the
    // class's cell height.
    view->setRowCellClass({[&made, theatre](const GregorianCalendar& c, const std::string& id) {
                               ++made;
                               return theatre.initWithCalendar(c, id);
                           },
                           theatre.cellHeight});
    // Reloading makes the table build its rows again through the counting factory.
    s.table().reloadData();
    s.table().layoutIfNeeded();
    int weekRows = 0;
    for (int section = 0; section < 5; ++section) weekRows += s.table().numberOfRowsInSection(section) - 1;
    const double bottom = s.table().contentSize().height - s.table().bounds().size.height;
    // Pages through the table one screen height at a time, clamping the last step to the bottom so
    // the final rows are laid out too.
    for (double y = 0; y < bottom + 508; y += 508) {
        s.table().setContentOffset({0, std::min(y, bottom)});
        s.table().layoutIfNeeded();
    }
    // There are far more week rows than rows built, so rows must have been reused.
    EXPECT_GT(weekRows, 25);
    EXPECT_LE(made, 14); // one screen of 508 points holds at most 12 week rows and a title
    // A row reused for the first week of March shows that week alone.
    auto march = view->cellForRowAtDate(day(2016, 3, 2));
    ASSERT_TRUE(march);
    EXPECT_EQ(march->beginningDate(), day(2016, 2, 28));
    // Button 1 is 29 February, which is outside March and so shows as not of this month; button 2
    // is 1 March, which is inside it.
    EXPECT_FALSE(march->notThisMonthButtons()[1]->isHidden());
    EXPECT_TRUE(march->notThisMonthButtons()[2]->isHidden());
    // Button 3 is 2 March, and it carries the stage's show count of 4 as a badge.
    auto badge = UIButtonBadgelet::badge(*march->dayButtons()[3]);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->superview(), march->dayButtons()[3].get());
    EXPECT_EQ(badge->text(), "4");
    // Badges left over from the row's earlier weeks must be gone, or at least detached from their
    // buttons.
    for (int i : {0, 1, 2, 4, 5, 6}) {
        auto other = UIButtonBadgelet::badge(*march->dayButtons()[static_cast<size_t>(i)]);
        EXPECT_TRUE(!other || !other->superview()) << i;
    }
}

} // namespace vrq_calendar_view_test
