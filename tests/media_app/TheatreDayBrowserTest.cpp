/*
 * Tests the day browser controller on phone and tablet: a gallery of days around a selected date,
 * a strip of day buttons above it, and the month label, bar and analytics around them.
 * BrowserScene builds the controller with one stage two days after the selected date and installs
 * it: on the phone it is pushed under a navigation controller with a hidden bar, and on the tablet
 * it is the window's root. It then settles the gallery before any check. Tests drive the
 * controller through strip taps, drags, direct offsets and movetoindex. They read back the
 * gallery's current page, the strip's offset and button colours, and the page titles and rows.
 */
#include "media/EasyGalleryViewController.h"

#include "platform/foundation/TimeZone.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace theatre_day_browser_test {

// Seconds in a day, 24 × 3600, the step between neighbouring pages.
constexpr double kDay = 86400;
constexpr double kMarch8 = 1425744000; // 2015-03-08 00:00 +08:00

// Builds the browser with a single stage and leaves it settled; selectDate picks the day of page
// 50, and tablet switches both the layout and how the browser is installed.
struct BrowserScene : tk::TestScene {
    explicit BrowserScene(bool tablet = false, double selectDate = kMarch8) : tk::TestScene({.tablet = tablet}) {
        // The zone is set first so that the key "2015-03-10" and the stage's date agree: kMarch8
        // plus two days and an hour is 01:00 on that day at +08:00, the day of page 52.
        pf::TimeZone::setDefault("Asia/Shanghai");
        QBStage day;
        day.date = kMarch8 + 2 * kDay + 3600;
        day.showcount = 1;
        QBShow show;
        show.title = "锁麟囊";
        show.city = "北京";
        show.theater = "梅兰芳大剧院";
        show.starttime = day.date;
        day.showlist = {show};
        browser = EasyGalleryViewController::create();
        // Selecting kMarch8 makes it page 50, so page p stands for kMarch8 + (p − 50) days, as the
        // first test checks.
        browser->setSelectDate(selectDate);
        browser->setDataDic({{"2015-03-10", day}});
        if (tablet) {
            // On the tablet the browser is the window's root with no navigation controller, so
            // opener and nav stay null.
            window->setRootViewController(browser);
            // Where the tablet's theatre tab embeds it.
            browser->view()->setFrame({{108, 70}, EasyGalleryViewController::kTabletSize});
        } else {
            // On the phone the browser is pushed without animation over the scene's root
            // controller, kept as opener so the pop test can find it on top again.
            opener = root();
            nav = pf::NavigationController::create(opener);
            nav->setNavigationBarHidden(true);
            window->setRootViewController(nav);
            nav->pushViewController(browser, false);
        }
        // Settling the gallery's scroll view here means no test reads state while it is still
        // moving.
        ui.settle(*browser->galleryView()->scrollView());
    }
    // The gallery lies over the strip's lower part: a user taps a button where it shows.
    bool tapStripButton(int i) {
        // The point is centred across the button and 4 points below its top, converted to window
        // coordinates by the null target; the tap counts only if hit-testing returns this very
        // button, so a covered point fails.
        const auto& button = *stripButton(i);
        return ui.tapAt(button.convertPoint({button.bounds().width() / 2, 4}, nullptr)) == &button;
    }
    // Index i runs 0 to 100 over the strip's 101 buttons; the reference points into the
    // controller's own list.
    const std::shared_ptr<pf::Button>& stripButton(int i) const {
        return browser->dayButtons()[static_cast<size_t>(i)];
    }
    // The strip is made of buttons 45 points wide on the phone and 70 on the tablet, so tests
    // compare this offset with multiples of those widths.
    double stripX() const { return browser->datescrollView()->contentOffset().x; }
    // Both read the title colour for state 0, the one the marking changes.
    pf::Color dayColor(int i) const { return browser->dayButtons()[static_cast<size_t>(i)]->titleColor(0); }
    pf::Color weekdayColor(int i) const { return browser->weekdayButtons()[static_cast<size_t>(i)]->titleColor(0); }

    // Set only on the phone.
    std::shared_ptr<pf::ViewController> opener;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<EasyGalleryViewController> browser;
};

// Unmarked days and weekdays on the phone and unmarked weekdays on the tablet use kGrey; unmarked
// tablet days use kPadGrey; marked tablet days use kOrange, while the phone marks in white.
const pf::Color kGrey = pf::Color::rgb(173, 171, 191);
const pf::Color kPadGrey = pf::Color::rgb(208, 208, 208);
const pf::Color kOrange = pf::Color::rgb(254, 143, 100);

TEST(TheatreDayBrowser, PagesStepByDaysAndMissingDaysAreEmpty) {
    BrowserScene s;
    FTGalleryView& gallery = *s.browser->galleryView();
    struct Case {
        size_t page;
        int shows;
    };
    // Pages 0 and 100 are the ends, 50 the selected day and 52 the day with the stage.
    for (const Case& c : {Case{0, 0}, Case{50, 0}, Case{52, 1}, Case{100, 0}}) {
        SCOPED_TRACE(c.page);
        const QBStage stage = s.browser->galleryImage(gallery, c.page);
        EXPECT_EQ(stage.showcount, c.shows);
        if (c.shows == 0) {
            // A day with no stage still gets its date, page − 50 days from kMarch8: page 100 gives
            // kMarch8 + 50 × 86400.
            EXPECT_DOUBLE_EQ(stage.date, kMarch8 + (static_cast<double>(c.page) - 50) * kDay);
        }
    }
    // The selected date is page 50, whose phone title joins date and weekday.
    EXPECT_EQ(gallery.currentPage(), 50);
    EXPECT_EQ(gallery.innerScrollViews()[50]->titlelabel()->text(), "2015/03/08 星期日");
    // A day absent from the data has an empty list, not just a zero count.
    EXPECT_EQ(s.browser->galleryImage(gallery, 30).showlist.size(), 0u);
    // Two pages off, the page holds its day; one step toward it and it lists the show.
    const auto twoOff = gallery.innerScrollViews()[52];
    EXPECT_EQ(twoOff->qbstage().showcount, 1);
    auto& scroll = *gallery.scrollView();
    // Dragging to page 51 makes page 52 a neighbour of the current page, which is when its rows
    // are filled.
    ASSERT_TRUE(s.ui.drag(scroll, {gallery.pagePitch() * 51, 0}));
    s.ui.settle(scroll);
    EXPECT_EQ(twoOff->uitableView()->numberOfRowsInSection(0), 1);
}

TEST(TheatreDayBrowser, StripAndFirstMarksOnPhoneAndTablet) {
    struct Case {
        bool tablet;
        pf::Size content;
        double offset;
        std::vector<int> marked;
    };
    // The phone strip is 101 × 45 points wide and starts three buttons before page 50, marking
    // only it; the tablet strip is 101 × 70 wide, starts five buttons before page 49 and marks the
    // three pages in view, 49 to 51.
    const Case cases[] = {
        {false, {45 * 101, 65}, 47 * 45, {50}},
        {true, {7070, 35}, 44 * 70, {49, 50, 51}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        BrowserScene s(c.tablet);
        EXPECT_EQ(s.browser->datescrollView()->contentSize(), c.content);
        EXPECT_DOUBLE_EQ(s.stripX(), c.offset);
        EXPECT_FALSE(s.browser->datescrollView()->isScrollEnabled());
        ASSERT_EQ(s.browser->dayButtons().size(), 101u);
        EXPECT_EQ(s.browser->dayButtons()[50]->currentTitle(), "8");
        EXPECT_EQ(s.browser->weekdayButtons()[50]->currentTitle(), "日");
        EXPECT_EQ(s.browser->weekdayButtons()[50]->isHidden(), c.tablet);
        const pf::Color marked = c.tablet ? kOrange : pf::Color::whiteColor();
        // Checks one day on each side of the marked run as well as its ends; for the phone that is
        // days 49, 50, 50 and 51.
        for (int i : {c.marked.front() - 1, c.marked.front(), c.marked.back(), c.marked.back() + 1}) {
            const bool on = i >= c.marked.front() && i <= c.marked.back();
            EXPECT_EQ(s.dayColor(i), on ? marked : (c.tablet ? kPadGrey : kGrey)) << i;
            // The tablet hides its weekday buttons, whose titles stay kGrey even on marked days.
            EXPECT_EQ(s.weekdayColor(i), on && !c.tablet ? marked : kGrey) << i;
        }
    }
}

TEST(TheatreDayBrowser, StripFollowsPagesWithEmptySpaceAtTheEnds) {
    struct Case {
        bool tablet;
        int page;
        double offset;
    };
    // After the page is held to 0..100, the offset is (page − 3) × 45 on the phone and (page − 5)
    // × 70 on the tablet: −4 acts as 0 and gives −135, 120 acts as 100 and gives 97 × 45. Negative
    // offsets leave empty space before the first button.
    const Case cases[] = {
        {false, -4, -3 * 45},  {false, 0, -3 * 45}, {false, 60, 57 * 45},
        {false, 120, 97 * 45}, {true, -1, -5 * 70}, {true, 100, 95 * 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tablet) + " " + std::to_string(c.page));
        BrowserScene s(c.tablet);
        s.browser->movetoindex(c.page);
        EXPECT_DOUBLE_EQ(s.stripX(), c.offset);
    }
}

TEST(TheatreDayBrowser, TabletMonthLabelAndItsUnderline) {
    // Page 0 is 2015-07-27, page 50 2015-09-15, page 100 2015-11-04.
    struct Case {
        int page;
        const char* month;
        double underline;
    };
    // The selected date is the day given above for page 50; the tablet's first rest is at page 49,
    // still in September.
    BrowserScene s(true, 1442246400);
    EXPECT_EQ(s.browser->monthlabel()->text(), "2015年9月"); // from the first rest at page 49
    for (const Case& c : {Case{0, "2015年7月", 106}, Case{100, "2015年11月", 119}, Case{50, "2015年9月", 106}}) {
        SCOPED_TRACE(c.page);
        s.browser->movetoindex(c.page);
        EXPECT_EQ(s.browser->monthlabel()->text(), c.month);
        // The underline sits at 21, 52, and its width follows the label: 106 for the one-digit
        // months here, 119 for November.
        EXPECT_EQ(s.browser->monthBottomView()->frame(), (pf::Rect{21, 52, c.underline, 5}));
    }
}

TEST(TheatreDayBrowser, PhoneStripTapScrollsTheGalleryThenTheStripFollows) {
    BrowserScene s;
    ASSERT_TRUE(s.tapStripButton(52));
    s.ui.settle(*s.browser->galleryView()->scrollView());
    EXPECT_EQ(s.browser->galleryView()->currentPage(), 52);
    EXPECT_EQ(s.browser->oldselectindex(), 52);
    // The phone strip follows with page 52 fourth from the left, at (52 − 3) × 45.
    EXPECT_DOUBLE_EQ(s.stripX(), 49 * 45);
    EXPECT_EQ(s.dayColor(52), pf::Color::whiteColor());
    EXPECT_EQ(s.weekdayColor(52), pf::Color::whiteColor());
    EXPECT_EQ(s.dayColor(50), kGrey);
    EXPECT_EQ(s.weekdayColor(50), kGrey);
    // As the ring follows the current page, slot 50 now holds page 52, the day with the show, and
    // lists it.
    EXPECT_EQ(s.browser->galleryView()->innerScrollViews()[50]->uitableView()->numberOfRowsInSection(0), 1);
}

TEST(TheatreDayBrowser, TabletStripTapShowsThreePagesAroundTheDay) {
    BrowserScene s(true);
    ASSERT_TRUE(s.tapStripButton(52));
    s.ui.settle(*s.browser->galleryView()->scrollView());
    // The tapped day becomes the middle of three pages, so the gallery rests on page 51 at 51 ×
    // 333, 333 being the tablet's page pitch.
    EXPECT_DOUBLE_EQ(s.browser->galleryView()->scrollView()->contentOffset().x, 51 * 333);
    for (int i = 50; i <= 54; ++i) EXPECT_EQ(s.dayColor(i), i >= 51 && i <= 53 ? kOrange : kPadGrey) << i;
    // The strip stays five buttons before the first page in view: (51 − 5) × 70.
    EXPECT_DOUBLE_EQ(s.stripX(), 46 * 70);
    // The last pages: the offset stops at the content's end.
    s.browser->calendarButtonClick(100);
    const auto& scroll = *s.browser->galleryView()->scrollView();
    EXPECT_DOUBLE_EQ(scroll.contentOffset().x, scroll.contentSize().width - scroll.bounds().width());
}

TEST(TheatreDayBrowser, TabletReadsItsPageFromTheOffset) {
    struct Case {
        double offset;
        int page;
    };
    // The tablet rounds the offset to the nearest pitch: half of 333 is 166.5, so +166 stays on 49
    // and +167 goes to 50, and 20.9 past page 60 stays on 60.
    for (const Case& c : {Case{49 * 333 + 166, 49}, Case{49 * 333 + 167, 50}, Case{60 * 333 + 20.9, 60}}) {
        SCOPED_TRACE(c.offset);
        BrowserScene s(true);
        auto& scroll = *s.browser->galleryView()->scrollView();
        scroll.setContentOffset({c.offset, 0}, true);
        s.ui.settle(scroll);
        EXPECT_EQ(s.dayColor(c.page), kOrange);
        EXPECT_EQ(s.dayColor(c.page - 1), kPadGrey);
        // The first page in view turns orange, the one before it stays grey, and the strip keeps
        // five buttons before it.
        EXPECT_DOUBLE_EQ(s.stripX(), (c.page - 5) * 70);
    }
}

TEST(TheatreDayBrowser, PhoneBarPopsAndPagesAreLogged) {
    BrowserScene s;
    EXPECT_NE(s.ui.findText("天下戏台"), nullptr);
    EXPECT_FALSE(s.browser->shouldAutorotateToInterfaceOrientation(0));
    // Tapping the browser's left button pops it; a second of scene time lets the pop finish.
    ASSERT_TRUE(s.ui.tapName("leftButton"));
    s.advance(1);
    EXPECT_EQ(s.nav->topViewController(), s.opener);
    // Entering and leaving each log one page event, in that order.
    EXPECT_EQ(pf::Analytics::shared().pageLog(),
              (std::vector<std::string>{"begin lumo_iphone_theater_detail_in", "end lumo_iphone_theater_detail_out"}));
}

TEST(TheatreDayBrowser, TabletLogsItsOwnPageAndSplitsTitles) {
    BrowserScene s(true);
    // The tablet logs only its begin event, since it is never popped.
    EXPECT_EQ(pf::Analytics::shared().pageLog(), std::vector<std::string>{"begin lumo_ipad_theater_detail_in"});
    const auto& page = *s.browser->galleryView()->innerScrollViews()[50];
    // The tablet starts at page 49 with slot 0 empty, so slot 50 holds page 49, the day before
    // kMarch8; its title carries the date alone, and the weekday goes to its own label.
    EXPECT_EQ(page.titlelabel()->text(), "2015/03/07");
    EXPECT_EQ(page.showWeekLabel()->text(), "星期六");
    // Under the date strip (68 to 103), which the pages would otherwise cover.
    const pf::Rect gallery = s.ui.findName("galleryView")->frame();
    EXPECT_NEAR(gallery.x(), 0, 1e-6);
    EXPECT_NEAR(gallery.y(), 103, 1e-6);
    EXPECT_NEAR(gallery.width(), 939, 1e-6);
    EXPECT_NEAR(gallery.height(), 570, 1e-6);
}

} // namespace theatre_day_browser_test
