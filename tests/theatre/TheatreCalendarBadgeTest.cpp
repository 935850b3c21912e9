// The phone calendar's show counts and day numbers are both readable: a badge stands in its
// day's corner clear of the number, and today's badge lies above today's ring and the
// selection marker.
#include "TheatreTabTestSupport.h"

#include "media/QBInfoViewController.h"
#include "media/VRQCalendarRowCell.h"
#include "media/VRQCalendarView.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetric.h"
#include "widgets/JCNavigationController.h"
#include "widgets/UIButtonBadgelet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace theatre_calendar_badge_test {

using theatre_tab_test_support::day;
using theatre_tab_test_support::StageDay;
using theatre_tab_test_support::stageReply;

// Where a button draws its title: its font's line box centred in the button and moved by
// the title's insets, as the screen is drawn.
pf::Rect drawnTitle(const pf::Button& button) {
    const std::string title = button.currentTitle();
    const pf::Rect box = button.bounds();
    const pf::Size size = pf::TextMetric::size(title, button.titleLabel()->fontToFit(title, box.width()));
    const pf::EdgeInsets e = button.titleEdgeInsets();
    return {box.midX() - size.width / 2 + (e.left - e.right) / 2, box.midY() - size.height / 2 + (e.top - e.bottom) / 2,
            size.width, size.height};
}

std::shared_ptr<pf::BadgeView> shownBadge(const pf::Button& button) {
    auto badge = UIButtonBadgelet::badge(button);
    return badge && badge->superview() == &button ? badge : nullptr;
}

// The share of the rectangle's drawn pixels in the badge's light blue.
double badgeBlueShare(const pf::Image& shot, const pf::Rect& inWindow, double scale) {
    int blue = 0;
    int all = 0;
    for (int y = static_cast<int>(std::ceil(inWindow.minY() * scale)); y < static_cast<int>(inWindow.maxY() * scale);
         ++y) {
        for (int x = static_cast<int>(std::ceil(inWindow.minX() * scale));
             x < static_cast<int>(inWindow.maxX() * scale); ++x) {
            if (x < 0 || y < 0 || x >= shot.pixelWidth() || y >= shot.pixelHeight()) continue;
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(shot.pixelWidth()) + static_cast<size_t>(x)) * 4;
            const auto& px = shot.pixels();
            ++all;
            if (std::abs(px[i] - 109) < 25 && std::abs(px[i + 1] - 191) < 25 && std::abs(px[i + 2] - 225) < 25) ++blue;
        }
    }
    return all ? static_cast<double>(blue) / all : 0;
}

struct CalendarScene : theatre_tab_test_support::TheatreScene {
    CalendarScene() {
        // Every day of December has shows, one to thirteen of them.
        std::vector<StageDay> days;
        for (int d = 1; d <= 31; ++d) days.push_back({day(2015, 12, d), d % 13 + 1, {""}});
        server.route("/mivost/api", "stagecount", tk::Reply::jsonText(stageReply(days)));
        tab = QBInfoViewController::create();
        auto nav = JCNavigationController::create(tab);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        EXPECT_TRUE(server.waitForRequests(1));
        EXPECT_TRUE(runUntil([&] { return tab->myCalendarView() != nullptr; }));
        advance(0.5);
        if (!tab->myCalendarView()) return;
        tab->myCalendarView()->layoutIfNeeded();
        tab->myCalendarView()->tableView()->layoutIfNeeded();
    }
    std::shared_ptr<VRQCalendarRowCell> row(double date) const { return tab->myCalendarView()->cellForRowAtDate(date); }
    std::shared_ptr<pf::Button> dayButton(double date) const {
        auto cell = row(date);
        if (!cell) return nullptr;
        cell->layoutIfNeeded();
        return cell->dayButtons()[static_cast<size_t>(pf::Calendar::daysBetween(*cell->beginningDate(), date))];
    }

    std::shared_ptr<QBInfoViewController> tab;
};

TEST(TheatreCalendarBadge, EveryDayNumberIsDrawnClearOfItsBadgeAndInsideItsDay) {
    CalendarScene s;
    ASSERT_TRUE(s.tab->myCalendarView());
    int checked = 0;
    for (int d = 1; d <= 31; ++d) {
        SCOPED_TRACE("December " + std::to_string(d));
        auto button = s.dayButton(day(2015, 12, d));
        ASSERT_TRUE(button);
        auto badge = shownBadge(*button);
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->text(), std::to_string(d % 13 + 1));
        const pf::Rect number = drawnTitle(*button);
        const pf::Rect box = button->bounds();
        EXPECT_FALSE(number.intersects(badge->frame())) << "the badge covers the day number";
        EXPECT_GE(number.minY(), box.minY());
        EXPECT_LE(number.maxY(), box.maxY() + 1e-9) << "the day number is cut at the row's bottom";
        EXPECT_GE(badge->frame().minX(), box.minX());
        EXPECT_LE(badge->frame().maxX(), box.maxX() + 1e-9);
        EXPECT_GE(badge->frame().minY(), box.minY());
        ++checked;
    }
    EXPECT_EQ(checked, 31);
}

TEST(TheatreCalendarBadge, TodaysBadgeIsDrawnAboveTodaysRingAndTheSelectionMarker) {
    CalendarScene s;
    ASSERT_TRUE(s.tab->myCalendarView());
    const double today = day(2015, 12, 13);
    auto cell = s.row(today);
    auto button = s.dayButton(today);
    ASSERT_TRUE(cell && button);
    ASSERT_FALSE(cell->todayButton()->isHidden());
    ASSERT_FALSE(cell->selectedButton()->isHidden());
    auto badge = shownBadge(*button);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), "1");
    // The marker over today shows the day's number clear of the badge too.
    auto marker = cell->selectedButton();
    auto markerBadge = shownBadge(*marker);
    ASSERT_TRUE(markerBadge);
    EXPECT_EQ(markerBadge->text(), "1");
    EXPECT_FALSE(drawnTitle(*marker).intersects(markerBadge->frame()));

    const double scale = 2;
    const auto shot = pf::ScreenRenderer::drawScreen(scale);
    ASSERT_TRUE(shot);
    const pf::Rect where = badge->convertRect(badge->bounds(), nullptr);
    // The pill is mostly its own light blue (its number and white frame take the rest).
    EXPECT_GT(badgeBlueShare(*shot, where.insetBy(where.width() / 5, where.height() / 5), scale), 0.5)
        << "today's badge is hidden";
}

} // namespace theatre_calendar_badge_test
