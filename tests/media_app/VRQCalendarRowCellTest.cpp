/*
 * Tests the calendar's week rows and month header cells built through CalendarScene: how a row's
 * seven day buttons share its width, which picture and insets a row uses, and how a week is filled
 * with other-month greys, today's button, disabled days and show-count badges. It also covers how
 * the selection marker and taps behave. Each test sets the scene's stages, delegate, locale or
 * zone first and then calls make. Rows are read back by section and row, row 0 being the month
 * header, and badges are read with badgeText.
 */
#include "VRQCalendarTestSupport.h"

#include "media/VRQCalendarMonthHeaderCell.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "widgets/UIButtonBadgelet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vrq_calendar_row_cell_test {

using vrq_calendar_test_support::CalendarScene;
using vrq_calendar_test_support::day;

// True when some line in the shared log equals line exactly.
bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Empty unless the button's badge exists and is still attached to it, so a detached badge counts
// as none.
std::string badgeText(const pf::Button& button) {
    auto badge = UIButtonBadgelet::badge(button);
    return badge && badge->superview() == &button ? badge->text() : "";
}

TEST(VRQCalendarCell, ColumnsShareTheWidthBetweenTheInsets) {
    struct Case {
        std::string locale;
        double scale;
        double width;
        std::vector<double> places; // widths from the left
        bool mirrored;
    };
    // Columns and hairlines share the width. At scale 2 and 290 points, eight half-point lines
    // leave 286, split 40.5, five of 41 and 40.5. At scale 1 and 320, eight one-point lines leave
    // 312, split 44, four of 45, 44 and 44. At scale 2 and 320, 316 is left, split 45.5, five of
    // 45 and 45.5.
    const Case cases[] = {
        {"en_US", 2, 290, {40.5, 41, 41, 41, 41, 41, 40.5}, false},
        {"en_US", 1, 320, {44, 45, 45, 45, 45, 44, 44}, false},
        {"en_US", 2, 320, {45.5, 45, 45, 45, 45, 45, 45.5}, false},
        {"he_IL", 2, 290, {40.5, 41, 41, 41, 41, 41, 40.5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale + " " + std::to_string(c.scale) + " " + std::to_string(c.width));
        CalendarScene s({.locale = c.locale, .scale = c.scale});
        const double px = 1 / c.scale;
        s.make(day(2015, 12, 1), day(2015, 12, 31), {0, 60, c.width, 400}, false);
        // An inset of one pixel on each side, px points at this scale.
        s.view->setContentInset({0, px, 0, px});
        auto row = s.row(0, 2);
        ASSERT_TRUE(row);
        row->setNeedsLayout();
        row->layoutIfNeeded();
        double x = px;
        for (size_t place = 0; place < 7; ++place) {
            // In a right-to-left locale the first place from the left holds column 6.
            const size_t column = c.mirrored ? 6 - place : place;
            SCOPED_TRACE(column);
            const pf::Rect f = row->dayButtons()[column]->frame();
            EXPECT_DOUBLE_EQ(f.origin.x, x);
            EXPECT_DOUBLE_EQ(f.size.width, c.places[place]);
            EXPECT_DOUBLE_EQ(f.origin.y, 0);
            EXPECT_DOUBLE_EQ(f.size.height, 42);
            // Each column is followed by one pixel of gap.
            x += c.places[place] + px;
        }
    }
}

TEST(VRQTACalendarRowCell, ButtonsLeaveALineOfTheRowPictureBetweenWeeks) {
    CalendarScene s;
    s.make(day(2015, 12, 1), day(2015, 12, 31));
    const int last = s.table().numberOfRowsInSection(0) - 1;
    for (int r : {1, last}) {
        SCOPED_TRACE(r);
        auto row = s.row(0, r);
        ASSERT_TRUE(row);
        row->layoutIfNeeded();
        // The last row is the bottom one and uses its own picture.
        const bool bottom = r == last;
        EXPECT_EQ(row->isBottomRow(), bottom);
        auto picture = std::dynamic_pointer_cast<pf::ImageView>(row->backgroundView());
        ASSERT_TRUE(picture);
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(picture->displayImageName(), bottom ? "CalendarRowBottom.png" : "CalendarRow.png");
        for (const auto& button : row->dayButtons()) {
            // Buttons start half a point down, leaving a line of the picture above them; on the
            // bottom row they are half a point shorter still.
            EXPECT_DOUBLE_EQ(button->frame().origin.y, 0.5);
            EXPECT_DOUBLE_EQ(button->frame().size.height, bottom ? 41 : 41.5);
        }
    }
}

TEST(VRQCalendarRowCell, FillingAWeekGreysOtherMonthsMarksTodayDisablesRefusedDaysAndBadgesShows) {
    // Today is 14 December 2026 (a Monday); December begins on a Tuesday.
    CalendarScene s;
    auto add = [&](const std::string& key, int count) {
        QBStage stage;
        stage.showcount = count;
        s.stages->emplace(key, stage);
    };
    add("2026-11-30", 3);
    add("2026-12-01", 12);
    add("2026-12-02", 0);
    add("2026-12-14", 5);
    // The delegate refuses the 3rd, which sits in column 4 of the first week row.
    s.delegate->allow = [](double d) { return d != day(2026, 12, 3); };
    // The log is cleared so only lines from building this calendar are checked.
    pf::Log::shared().clear();
    s.make(day(2026, 12, 1), day(2026, 12, 31));

    auto first = s.row(0, 1); // 29 November to 5 December
    ASSERT_TRUE(first);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Columns 0 and 1 are November: their grey buttons show in place of the hidden day buttons
        // and carry the same day number.
        const bool other = i < 2;
        const auto& grey = first->notThisMonthButtons()[i];
        EXPECT_EQ(grey->isHidden(), !other);
        EXPECT_EQ(first->dayButtons()[i]->isHidden(), other);
        EXPECT_FALSE(grey->isEnabled());
        EXPECT_EQ(grey->currentTitleColor(), pf::Color::rgb(163, 163, 163));
        EXPECT_EQ(grey->backgroundColor().describe(), "pattern(\"CalendarPreviousMonth.png\")");
        EXPECT_EQ(grey->currentTitle(), first->dayButtons()[i]->currentTitle());
    }
    EXPECT_EQ(first->dayButtons()[2]->currentTitle(), "1");
    EXPECT_EQ(first->dayButtons()[2]->accessibilityLabel(), "December 1, 2026");
    EXPECT_TRUE(first->dayButtons()[2]->isEnabled());
    EXPECT_FALSE(first->dayButtons()[4]->isEnabled());  // refused by the delegate
    EXPECT_EQ(badgeText(*first->dayButtons()[1]), "3"); // stays on the hidden button
    EXPECT_EQ(badgeText(*first->dayButtons()[2]), "12");
    // A count of 0 and a day without a stage both leave no badge.
    EXPECT_EQ(badgeText(*first->dayButtons()[3]), "");
    EXPECT_EQ(badgeText(*first->dayButtons()[5]), "");
    // Day keys are logged; the count line follows only for a positive count, so the 2nd, with a
    // count of 0, has none.
    EXPECT_TRUE(logged("2026-12-01----"));
    EXPECT_TRUE(logged("2026-12-01----count is ----12"));
    EXPECT_TRUE(logged("2026-12-02----"));
    EXPECT_FALSE(logged("2026-12-02----count is ----0"));
    // Today lies in another week, so this row's today button stays hidden.
    EXPECT_TRUE(first->todayButton()->isHidden());

    auto third = s.row(0, 3); // 13 to 19 December
    ASSERT_TRUE(third);
    // Sunday starts the row, so the 14th is column 1.
    EXPECT_EQ(third->indexOfTodayButton(), 1);
    EXPECT_FALSE(third->todayButton()->isHidden());
    EXPECT_EQ(third->todayButton()->currentTitle(), "14");
    EXPECT_EQ(third->todayButton()->accessibilityLabel(), "December 14, 2026");
    // Today's button lies exactly over the day button of its column, which stays visible and keeps
    // its badge.
    EXPECT_EQ(third->todayButton()->frame(), third->dayButtons()[1]->frame());
    EXPECT_FALSE(third->dayButtons()[1]->isHidden());
    EXPECT_EQ(badgeText(*third->dayButtons()[1]), "5");

    // The same row given another week loses the earlier badges.
    first->setBeginningDate(day(2026, 12, 20));
    for (const auto& button : first->dayButtons()) EXPECT_EQ(badgeText(*button), "");
    EXPECT_EQ(first->dayButtons()[0]->currentTitle(), "20");
}

TEST(VRQCalendarRowCell, TheMarkerCoversTheSelectedDayWithTheSelectedTrait) {
    CalendarScene s;
    auto view = s.make(day(2026, 12, 1), day(2026, 12, 31));
    // A time within the 3rd still selects that day's column, 4.
    view->setSelectedDate(day(2026, 12, 3, 9));
    auto first = s.row(0, 1);
    ASSERT_TRUE(first);
    first->layoutIfNeeded();
    const auto& marker = first->selectedButton();
    EXPECT_FALSE(marker->isHidden());
    // The marker is disabled and carries the selected trait for accessibility.
    EXPECT_FALSE(marker->isEnabled());
    EXPECT_TRUE(marker->accessibilityTraits() & pf::AccessibilityTrait::Selected);
    EXPECT_EQ(marker->frame(), first->dayButtons()[4]->frame());
    EXPECT_EQ(marker->accessibilityLabel(), "December 3, 2026");

    // The 30th of November lies in this row, yet as another month's day it hides the marker, as do
    // a day of another week and no date at all.
    first->selectColumnForDate(day(2026, 11, 30)); // another month
    EXPECT_TRUE(marker->isHidden());
    first->selectColumnForDate(day(2026, 12, 9)); // another week
    EXPECT_TRUE(marker->isHidden());
    first->selectColumnForDate(day(2026, 12, 5));
    EXPECT_FALSE(marker->isHidden());
    first->selectColumnForDate(std::nullopt);
    EXPECT_TRUE(marker->isHidden());
}

TEST(VRQCalendarMonthHeaderCell, TheMonthTitleOnAGreyBandWithoutWeekdayNames) {
    CalendarScene s({.locale = "zh_CN"});
    s.make(day(2015, 12, 1), day(2015, 12, 31));
    auto title = std::dynamic_pointer_cast<VRQCalendarMonthHeaderCell>(s.table().cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(title);
    title->layoutIfNeeded();
    EXPECT_EQ(title->textLabel()->text(), "2015年12月");
    EXPECT_EQ(title->accessibilityLabel(), "2015年12月");
    // The title fills a 30-point band below the cell's top 30 points, across the full 320 width.
    EXPECT_EQ(title->textLabel()->frame(), pf::Rect(0, 30, 320, 30));
    EXPECT_EQ(title->textLabel()->backgroundColor(), pf::Color::rgb(213, 213, 213));
    EXPECT_EQ(title->textLabel()->textColor(), pf::Color::whiteColor());
    // No weekday labels are made, so no weekday name such as 日 appears in the cell.
    EXPECT_TRUE(title->headerLabels().empty());
    EXPECT_EQ(s.ui.within(*title).findText("日"), nullptr);
}

TEST(VRQCalendarRowCell, TapsSelectTheirDayAndTheMarkerTakesNone) {
    // Today is 14 December 2026, in the third week row of December.
    CalendarScene s;
    auto view = s.make(day(2026, 12, 1), day(2026, 12, 31));
    view->setSelectedDate(day(2026, 12, 14, 18));
    s.advance(1);
    auto third = s.row(0, 3);
    ASSERT_TRUE(third);
    third->layoutIfNeeded();
    // Reports are counted from here, so only the taps below add to them.
    const size_t reports = s.delegate->reported.size();

    // Today is selected: the marker lies over the today button and takes the tap.
    EXPECT_FALSE(third->selectedButton()->isHidden());
    s.ui.tap(*third->selectedButton());
    EXPECT_EQ(s.delegate->reported.size(), reports);

    // "17" appears in other rows as well; the one of this row is the 17th of December.
    ASSERT_TRUE(s.ui.within(*third).tapText("17"));
    ASSERT_EQ(s.delegate->reported.size(), reports + 1);
    EXPECT_EQ(s.delegate->reported.back(), day(2026, 12, 17));
    EXPECT_TRUE(third->selectedButton()->isHidden() == false);
    // The marker moves to the 17th, column 4 of a row starting on the 13th.
    EXPECT_EQ(third->indexOfSelectedButton(), 4);

    // Now today's own button answers.
    s.ui.tap(*third->todayButton());
    ASSERT_EQ(s.delegate->reported.size(), reports + 2);
    // With the marker gone, today's button reports its own day.
    EXPECT_EQ(s.delegate->reported.back(), day(2026, 12, 14));
}

TEST(VRQCalendarRowCell, BadgesFindTheirDayWhateverTheDeviceLocale) {
    // These locales write dates differently from the keys, which must still match "2026-12-09".
    for (const std::string locale : {"ar_EG", "th_TH", "fr_FR"}) {
        SCOPED_TRACE(locale);
        CalendarScene s({.locale = locale});
        QBStage stage;
        stage.showcount = 7;
        s.stages->emplace("2026-12-09", stage);
        auto view = s.make(day(2026, 12, 1), day(2026, 12, 31));
        auto row = view->cellForRowAtDate(day(2026, 12, 9));
        ASSERT_TRUE(row);
        // The column is the day's distance from the row's first day, whatever that day is.
        const int64_t column = pf::Calendar::daysBetween(*row->beginningDate(), day(2026, 12, 9));
        EXPECT_EQ(badgeText(*row->dayButtons()[static_cast<size_t>(column)]), "7");
    }
}

TEST(VRQCalendarRowCell, ACalendarMadeAfterTheDeviceChangesLanguageOrZoneFollowsIt) {
    // Day texts are kept for the run: a later calendar must not show the earlier settings'.
    CalendarScene s;
    QBStage stage;
    stage.showcount = 4;
    s.stages->emplace("2026-12-09", stage);
    struct Case {
        std::string locale, zone, label;
    };
    // The header's accessibility label reads the same in every case, while the day's label follows
    // the current locale; Kiritimati's zone is far from Beijing's, and the 9th must stay the 9th.
    for (const Case& c :
         {Case{"en_US", "Asia/Shanghai", "December 9, 2026"}, Case{"fr_FR", "Asia/Shanghai", "9 décembre 2026"},
          Case{"fr_FR", "Pacific/Kiritimati", "9 décembre 2026"}}) {
        SCOPED_TRACE(c.locale + " " + c.zone);
        pf::Locale::setCurrent(c.locale);
        pf::TimeZone::setDefault(c.zone);
        auto view = s.make(day(2026, 12, 1), day(2026, 12, 31));
        auto title = std::dynamic_pointer_cast<VRQCalendarMonthHeaderCell>(s.table().cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->accessibilityLabel(), "2026年12月");
        auto row = view->cellForRowAtDate(day(2026, 12, 9));
        ASSERT_TRUE(row);
        const auto column = static_cast<size_t>(pf::Calendar::daysBetween(*row->beginningDate(), day(2026, 12, 9)));
        EXPECT_EQ(row->dayButtons()[column]->currentTitle(), "9");
        EXPECT_EQ(row->dayButtons()[column]->accessibilityLabel(), c.label);
        EXPECT_EQ(badgeText(*row->dayButtons()[column]), "4");
        // The view is removed so the next case builds a fresh calendar.
        s.view->removeFromSuperview();
    }
}

} // namespace vrq_calendar_row_cell_test
