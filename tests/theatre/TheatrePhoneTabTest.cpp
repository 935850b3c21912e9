// The phone's theatre tab: its request window, its frame while loading, failed and
// successful replies, and the days a user opens from the calendar.
#include "TheatreTabTestSupport.h"

#include "media/EasyGalleryViewController.h"
#include "media/QBInfoViewController.h"
#include "media/VRQCalendarRowCell.h"
#include "media/VRQTACalendarRowCell.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/QBIPhoneTabbar.h"
#include "widgets/JCNavigationController.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/UIButtonBadgelet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace theatre_phone_tab_test {

using theatre_tab_test_support::day;
using theatre_tab_test_support::logged;
using theatre_tab_test_support::loggedStarting;
using theatre_tab_test_support::now;
using theatre_tab_test_support::StageDay;
using theatre_tab_test_support::stageReply;

// Drives the phone tab on a non-tablet scene; open must run before answered, dayButton or openDay,
// since each reads tab or nav, which stay null until then.
struct PhoneScene : theatre_tab_test_support::TheatreScene {
    explicit PhoneScene(const std::string& locale = "zh_CN") : TheatreScene(false, locale) {}

    // Wrapping the tab in a navigation controller with a hidden bar and making it the window's
    // root starts the tab's stage request, so tests that hold the route call server.hold before
    // this.
    void open() {
        tab = QBInfoViewController::create();
        nav = JCNavigationController::create(tab);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
    }
    // Until the n-th stage request has been answered and handled.
    void answered(size_t n) {
        ASSERT_TRUE(server.waitForRequests(n));
        // The loading view hides after a failed reply as well as a good one, so this marks the
        // reply as handled either way; the extra half second lets that handling finish before
        // layout.
        ASSERT_TRUE(runUntil([&] { return tab->loadingView()->isHidden(); }));
        advance(0.5);
        // Only a good reply builds a calendar; forcing both layouts makes the table create the row
        // cells that dayButton and openDay look up.
        if (auto calendar = tab->myCalendarView()) {
            calendar->layoutIfNeeded();
            calendar->tableView()->layoutIfNeeded();
        }
    }
    std::shared_ptr<pf::Button> dayButton(double date) const {
        auto row = tab->myCalendarView()->cellForRowAtDate(date);
        if (!row) return nullptr;
        // Column within the week row, counted from the row's first date: a row beginning on 13
        // December puts 16 December at column 3.
        const int column = pf::Calendar::daysBetween(*row->beginningDate(), date);
        return row->dayButtons()[static_cast<size_t>(column)];
    }
    // A user's tap where the day shows; whether it pushed a day browser.
    bool openDay(double date) {
        auto button = dayButton(date);
        if (!button) return false;
        // The row is laid out before the tap so the button's centre in the window is current.
        tab->myCalendarView()->cellForRowAtDate(date)->layoutIfNeeded();
        // Success is judged by the navigation stack growing, so a tap the tab ignores returns
        // false instead of failing the test.
        const size_t before = nav->viewControllers().size();
        ui.tapAt(ui.centerInWindow(*button));
        advance(1);
        return nav->viewControllers().size() > before;
    }
    double calendarOffset() const { return tab->myCalendarView()->tableView()->contentOffset().y; }
    // Comparing the scroll offset with a section's top tells which month is paged into view; the
    // calendar begins with November, so section 1 is December.
    double monthTop(int section) const { return tab->myCalendarView()->tableView()->rectForSection(section).origin.y; }

    std::shared_ptr<QBInfoViewController> tab;
    std::shared_ptr<JCNavigationController> nav;
};

// Empty when the button has no badge or its badge is not a direct subview of it, so a badge that
// was moved elsewhere reads as none.
std::string badgeText(const pf::Button& button) {
    auto badge = UIButtonBadgelet::badge(button);
    return badge && badge->superview() == &button ? badge->text() : "";
}

TEST(TheatrePhoneTab, AsksForFortyDaysBackAndNinetyAheadInGregorianYearsWithTheManagersHeaders) {
    // Whatever calendar the device's locale uses, the server gets Gregorian years.
    for (const std::string locale : {"zh_CN", "th_TH@calendar=buddhist", "ja_JP@calendar=japanese", "ar_EG"}) {
        SCOPED_TRACE(locale);
        // With the clock at 13 December 2015, forty days back is 3 November and ninety ahead is 12
        // March 2016 (February 2016 has 29 days); every locale here must still send these
        // Gregorian dates.
        PhoneScene s(locale);
        // The held route keeps the request unanswered, so the tab stays in its loading state;
        // release frees it before the scene is torn down.
        s.server.hold("/mivost/api");
        s.open();
        ASSERT_TRUE(s.server.waitForRequests(1));
        const auto requests = s.stageRequests();
        ASSERT_EQ(requests.size(), 1u);
        const tk::RecordedRequest& r = requests[0];
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.target, "/mivost/api?method=stagecount&startdate=2015/11/03&enddate=2016/03/12");
        EXPECT_TRUE(r.hasHeader("referer"));
        EXPECT_EQ(r.header("Accept-Encoding"), "gzip, deflate");
        s.server.release("/mivost/api");
    }
}

TEST(TheatrePhoneTab, BeforeTheReplyTheBarWeekdaysLoadingViewAndTabBarShow) {
    struct Case {
        double width, height, tabHeight;
    };
    // The taller screen expects a 54-point tab bar instead of 44.
    for (const Case c : {Case{320, 568, 44}, Case{375, 667, 54}}) {
        SCOPED_TRACE(c.height);
        PhoneScene s;
        s.setScreen(c.width, c.height);
        s.server.hold("/mivost/api");
        s.open();
        ASSERT_TRUE(s.server.waitForRequests(1));

        ASSERT_TRUE(s.ui.findText(QBInfoViewController::kTitle));
        auto week = s.ui.findImage("weeklabel.png");
        ASSERT_TRUE(week);
        EXPECT_EQ(week->frame(), pf::Rect(0, 60, c.width, 40));
        const auto& loading = s.tab->loadingView();
        EXPECT_FALSE(loading->isHidden());
        // Height is the screen less 20 and the tab bar: 568 - 20 - 44 = 504 on the smaller screen.
        EXPECT_EQ(loading->frame(), pf::Rect(0, 0, c.width, c.height - 20 - c.tabHeight));
        // Being the last subview, the loading view is drawn in front of the others.
        EXPECT_EQ(s.tab->view()->subviews().back(), loading);
        // The window stays 320 by 568: look for the bar among the screen's views.
        std::shared_ptr<QBIPhoneTabbar> tabbar;
        for (const auto& v : s.tab->view()->subviews()) {
            if (auto bar = std::dynamic_pointer_cast<QBIPhoneTabbar>(v)) tabbar = bar;
        }
        ASSERT_TRUE(tabbar);
        EXPECT_EQ(tabbar->frame(), pf::Rect(0, c.height - c.tabHeight, c.width, c.tabHeight));
        EXPECT_EQ(tabbar->currentIndex(), 2);
        EXPECT_EQ(s.tab->myCalendarView(), nullptr);

        // Leaving and coming back finds no calendar to scroll.
        s.nav->pushViewController(pf::ViewController::create(), false);
        s.nav->popViewControllerAnimated(false);
        EXPECT_EQ(s.tab->myCalendarView(), nullptr);
        s.server.release("/mivost/api");
    }
}

TEST(TheatrePhoneTab, AppearingTurnsTheStatusBarLightAndLogsThePage) {
    PhoneScene s;
    s.server.route("/mivost/api", "stagecount", tk::Reply::jsonText(stageReply({})));
    // Starting from Default means a LightContent style seen later can only come from the tab
    // appearing.
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    s.open();
    s.answered(1);
    EXPECT_EQ(pf::Application::shared().statusBarStyle(), pf::StatusBarStyle::LightContent);
    s.nav->pushViewController(pf::ViewController::create(), false);
    // The log is compared whole, so exactly one begin line and one end line are allowed, in that
    // order.
    const auto log = pf::Analytics::shared().pageLog();
    EXPECT_EQ(log, (std::vector<std::string>{"begin lumo_iphone_theater_in", "end lumo_iphone_theater_out"}));
}

TEST(TheatrePhoneTab, AFailedOrRefusedReplyShowsTheFailureViewWhoseButtonAsksAgain) {
    struct Case {
        const char* name;
        tk::Reply reply;
        const char* logLine; // "" for none
    };
    // None of these replies gives a calendar: a result other than 1000, a body that is not JSON,
    // JSON that is not an object, and a closed connection. The first three must log the error
    // code, with "(null)" where no result could be read; the dropped connection logs none.
    const Case cases[] = {
        {"refused", tk::Reply::jsonText(R"({"result":"1001","method":"stagecount"})"), "error code = 1001"},
        {"not JSON", tk::Reply::text("<html>busy</html>"), "error code = (null)"},
        {"no object", tk::Reply::jsonText("[1000]"), "error code = (null)"},
        {"connection dropped", tk::Reply::close(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneScene s;
        s.server.route("/mivost/api", "stagecount", c.reply);
        s.open();
        s.answered(1);
        auto failed = s.ui.find<QBRequesFailedView>();
        ASSERT_TRUE(failed);
        // Spans from y 60 down to the top of the 44-point tab bar: 568 - 60 - 44 = 464 high.
        EXPECT_EQ(failed->frame(), pf::Rect(0, 60, 320, 568 - 60 - 44));
        EXPECT_EQ(s.tab->myCalendarView(), nullptr);
        if (*c.logLine) {
            EXPECT_TRUE(logged(c.logLine));
        } else {
            EXPECT_EQ(loggedStarting("error code"), 0u);
        }

        // The retry takes the failure view away and asks with a window taken afresh.
        static_cast<pf::VirtualClock&>(s.env().clock()).set(now() + 86400);
        s.server.route("/mivost/api", "stagecount", tk::Reply::jsonText(stageReply({})));
        // The retry gets a valid empty reply, but it is held so the loading state can be seen
        // before the answer arrives.
        s.server.hold("/mivost/api");
        ASSERT_TRUE(s.ui.tap(failed->refreshButton()));
        // The failure view is gone by the time the tap returns, before any reply.
        EXPECT_EQ(failed->superview(), nullptr);
        EXPECT_FALSE(s.tab->loadingView()->isHidden());
        ASSERT_TRUE(s.server.waitForRequests(2));
        s.server.release("/mivost/api");
        s.answered(2);
        const auto requests = s.stageRequests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].queryValue("startdate"), "2015/11/04");
        EXPECT_EQ(requests[1].queryValue("enddate"), "2016/03/13");
        EXPECT_TRUE(s.tab->myCalendarView());
        EXPECT_EQ(s.ui.find<QBRequesFailedView>(), nullptr);
    }
}

TEST(TheatrePhoneTab, TheReplyBuildsAPagedCalendarWithBadgesAtTodaysMonth) {
    PhoneScene s;
    s.server.route(
        "/mivost/api", "stagecount",
        tk::Reply::jsonText(stageReply({{day(2015, 12, 20), 3, {"", "", ""}}, {day(2015, 12, 13), 2, {""}}})));
    s.open();
    s.answered(1);
    auto calendar = s.tab->myCalendarView();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(s.ui.findTag(QBInfoViewController::kCalendarTag), calendar);
    // Inset 15 on each side of the 320 width and running from y 100 to the tab bar: 568 - 44 - 100
    // = 424 high.
    EXPECT_EQ(calendar->frame(), pf::Rect(15, 100, 290, 568 - 44 - 100));
    EXPECT_TRUE(calendar->pagingEnabled());
    EXPECT_EQ(calendar->contentInset(), (pf::EdgeInsets{0, 0.5, 0, 0.5}));
    // The window of 3 November to 12 March widens to whole months, 1 November through 31 March.
    EXPECT_EQ(calendar->firstDate(), day(2015, 11, 1));
    EXPECT_EQ(calendar->lastDate(), day(2016, 3, 31));
    EXPECT_EQ(calendar->selectedDate(), day(2015, 12, 13));
    // December, today's month, is section 1, so the table opens scrolled to its top.
    EXPECT_EQ(s.calendarOffset(), s.monthTop(1));
    auto row = calendar->cellForRowAtDate(day(2015, 12, 20));
    ASSERT_TRUE(std::dynamic_pointer_cast<VRQTACalendarRowCell>(row));
    // 20 December has a count of 3, so its badge reads 3; 21 December has no entry and no badge.
    EXPECT_EQ(badgeText(*s.dayButton(day(2015, 12, 20))), "3");
    EXPECT_EQ(badgeText(*s.dayButton(day(2015, 12, 21))), "");
    // The calendar's own selection of today opened nothing.
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
    EXPECT_FALSE(s.tab->isFirst());
    // Either no iscenter notification was posted or the last one says NO; opening a day posts YES,
    // as the next test checks.
    EXPECT_TRUE(s.isCenter.empty() || s.isCenter.back() == "NO");
}

TEST(TheatrePhoneTab, AnEmptyListGivesACalendarWithoutBadges) {
    PhoneScene s;
    // This reply has result 1000 and no countlist key at all, and it must still build a calendar.
    s.server.route("/mivost/api", "stagecount", tk::Reply::jsonText(R"({"result":"1000","method":"stagecount"})"));
    s.open();
    s.answered(1);
    ASSERT_TRUE(s.tab->myCalendarView());
    // Steps through December in whole days of seconds; Shanghai has no daylight saving, so each
    // step lands on the next midnight.
    for (double d = day(2015, 12, 1); d < day(2016, 1, 1); d += 86400) {
        auto button = s.dayButton(d);
        ASSERT_TRUE(button);
        EXPECT_EQ(badgeText(*button), "");
    }
}

TEST(TheatrePhoneTab, ADayOpensTheBrowserAndComingBackShowsTodaysMonthWithThatDayClosed) {
    PhoneScene s;
    s.server.route("/mivost/api", "stagecount",
                   tk::Reply::jsonText(stageReply({{day(2015, 12, 20), 3, {"", "", ""}}})));
    s.open();
    s.answered(1);
    // Lines already logged are counted first, so the later check demands exactly one more from the
    // tap.
    const size_t selectedLines = loggedStarting("date selected ");

    // Today carries the selection marker: it opens nothing.
    EXPECT_FALSE(s.openDay(day(2015, 12, 13)));

    ASSERT_TRUE(s.openDay(day(2015, 12, 20)));
    EXPECT_EQ(loggedStarting("date selected "), selectedLines + 1);
    // Midnight of 20 December at UTC+8 is logged in UTC as 16:00 on 19 December.
    EXPECT_TRUE(logged("date selected 2015-12-19 16:00:00 +0000"));
    EXPECT_EQ(s.isCenter.back(), "YES");
    auto browser = std::dynamic_pointer_cast<EasyGalleryViewController>(s.nav->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->nibName(), "EasyGalleryViewController");
    EXPECT_EQ(browser->selectDate(), day(2015, 12, 20));
    // The browser gets the day data keyed by date text, and 20 December's entry keeps its count of
    // 3.
    ASSERT_EQ(browser->dataDic().count("2015-12-20"), 1u);
    EXPECT_EQ(browser->dataDic().at("2015-12-20").showcount, 3);

    // Another month in view when the user comes back.
    auto table = s.tab->myCalendarView()->tableView();
    // Section 3 is February; scrolling there shows that coming back resets the view to December.
    table->setContentOffset({0, s.monthTop(3)}, false);
    s.nav->popViewControllerAnimated(true);
    // The pop is animated, so the clock must run before the stack and offset settle.
    s.advance(1);
    EXPECT_EQ(s.nav->topViewController(), s.tab);
    EXPECT_EQ(s.isCenter.back(), "NO");
    EXPECT_EQ(s.calendarOffset(), s.monthTop(1));
    s.tab->myCalendarView()->tableView()->layoutIfNeeded();

    // The day just opened now behaves as today did at first and opens nothing, while today opens
    // the browser again.
    EXPECT_FALSE(s.openDay(day(2015, 12, 20)));
    EXPECT_TRUE(s.openDay(day(2015, 12, 13)));
}

} // namespace theatre_phone_tab_test
