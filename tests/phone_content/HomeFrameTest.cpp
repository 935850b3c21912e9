/*
 * Checks the phone home screen's frame once a HomeScene has opened it. It covers the order of the
 * category pages and strip titles, and which page a swipe or a strip tap selects and logs. It also
 * covers the daily reset of read marks, the cached advertisement cover, the search screen and the
 * side effects of appearing. Each test builds a fresh HomeScene and calls open(). It then reads
 * the home controller's views and the shared Analytics, UserDefaults and NotificationCenter
 * singletons.
 */
#include "HomeTestSupport.h"

#include "content/phone/QBSearchViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"
#include "shell/QBAdManager.h"
#include "widgets/SingleButtonsView.h"

#include <gtest/gtest.h>

namespace home_frame_test {

using home_test::HomeScene;

// Gathers categoryName in categorysArray order, so a comparison checks the strip's text order and
// not only which titles exist.
std::vector<std::string> stripTitles(const QBNewsViewController& home) {
    std::vector<std::string> titles;
    for (const auto& c : home.categorysArray()) titles.push_back(c.categoryName);
    return titles;
}

TEST(PhoneHomeFrame, PagesAndStripFollowTheCategoriesWithVotesAndWallpapersLast) {
    HomeScene s;
    s.open();
    const auto& home = *s.home;
    std::vector<std::string> ids;
    for (const auto& c : home.categorysArray()) ids.push_back(c.categoryID);
    // The five server categories come first and ids 5 and 6 come last, as the test name requires.
    EXPECT_EQ(ids, (std::vector<std::string>{"4", "1", "2", "3", "7", "5", "6"}));
    EXPECT_EQ(stripTitles(home), (std::vector<std::string>{"类4", "类1", "类2", "类3", "类7", "投票", "壁纸"}));
    const auto& pager = *home.backgroundScrollView();
    // The pager starts below a 60-point bar and is 464 tall. Its content holds one 320-wide screen
    // per category, so 7 × 320 = 2240.
    EXPECT_EQ(pager.frame(), pf::Rect(0, 60, 320, 464));
    EXPECT_EQ(pager.contentSize().width, 320 * 7);
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto* page = home.pageFor(ids[i]);
        ASSERT_TRUE(page) << ids[i];
        std::shared_ptr<pf::View> view = page->tableView;
        // Category 2 shows a flow grid rather than a table, so its header must sit in flowView.
        if (ids[i] == "2") view = page->flowView;
        ASSERT_TRUE(view) << ids[i];
        // Page i sits at x = 320·i. For example, index 4 (id "7") starts at x = 1280.
        EXPECT_EQ(view->frame(), pf::Rect(320.0 * static_cast<double>(i), 0, 320, 464)) << ids[i];
        // Each pull-to-refresh header must live inside the view that scrolls it, or dragging that
        // page would not move it.
        EXPECT_EQ(page->headerView->superview(), view.get());
        // Every list starts on page 1 before any load-more.
        EXPECT_EQ(page->page, 1);
    }
    // The vote and wallpaper tables carry their id as a tag, while the table for id "7" keeps the
    // default tag 0.
    EXPECT_EQ(s.table("5")->tag(), 5);
    EXPECT_EQ(s.table("6")->tag(), 6);
    EXPECT_EQ(s.table("7")->tag(), 0);
}

TEST(PhoneHomeFrame, SwipeAndStripTapSelectTheSamePageAndLogItByPosition) {
    HomeScene s;
    s.open();
    auto& analytics = pf::Analytics::shared();
    // The first appearance logs the headline page.
    EXPECT_EQ(analytics.pageLog(),
              (std::vector<std::string>{"begin lumo_iphone_main_toutiao_in", "end lumo_iphone_main_toutiao_out"}));
    auto& pager = *s.home->backgroundScrollView();
    // A swipe to index 1 must move both the pager index and the strip selection.
    ASSERT_TRUE(s.ui.swipeToPage(pager, 1));
    EXPECT_EQ(s.home->getIndexForShowingTableView(), 1);
    const auto& strip = *s.home->bar()->singleButton();
    EXPECT_EQ(strip.selectedIndex(), 1);
    // The swipe's log ends with the name of the page it landed on, not the page it left.
    EXPECT_EQ(analytics.pageLog().back(), "end lumo_iphone_main_news_out");

    struct Case {
        int index;
        std::vector<std::string> logged;
    };
    // Logging follows the position. Index 4 logs "other", indexes 5 and 6 log nothing, and index 0
    // logs the headline pair again.
    const std::vector<Case> cases{
        {4, {"begin lumo_iphone_main_other_in", "end lumo_iphone_main_other_out"}},
        {5, {}},
        {6, {}},
        {2, {"begin lumo_iphone_main_video_in", "end lumo_iphone_main_video_out"}},
        {3, {"begin lumo_iphone_main_poem_in", "end lumo_iphone_main_poem_out"}},
        {0, {"begin lumo_iphone_main_toutiao_in", "end lumo_iphone_main_toutiao_out"}},
    };
    for (const auto& c : cases) {
        const size_t before = analytics.pageLog().size();
        auto& row = *strip.myScrollView();
        // Scrolls the strip's own row to its end for the later titles and to its start otherwise,
        // so the title to tap is on screen.
        s.ui.drag(row, c.index >= 4 ? row.maximumContentOffset() : row.minimumContentOffset());
        s.ui.settle(row);
        auto title = s.ui.within(strip).findText(s.home->categorysArray()[static_cast<size_t>(c.index)].categoryName);
        ASSERT_TRUE(title) << c.index;
        ASSERT_TRUE(s.ui.tap(*title)) << c.index;
        const auto log = analytics.pageLog();
        // Logged before the pager has moved.
        EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()), c.logged) << c.index;
        // Waits just past the scroll animation so the pager has settled before the index is read.
        s.advance(pf::ScrollView::kAnimationDuration + 0.01);
        EXPECT_EQ(s.home->getIndexForShowingTableView(), c.index);
        EXPECT_EQ(strip.selectedIndex(), c.index);
    }
}

TEST(PhoneHomeFrame, ReadMarksAreEmptiedOnTheFirstLoadOfADay) {
    struct Case {
        const char* stored; // "" none
        bool kept;
    };
    // Three cases: no stored date, a past date, and today's date. Only the last keeps the read
    // ids.
    for (const Case c : {Case{"", false}, Case{"2001:01:01", false}, Case{"today", true}}) {
        HomeScene s;
        auto& defaults = pf::UserDefaults::standard();
        // The "today" key holds the scene clock's date formatted as yyyy:MM:dd, so a stored value
        // must use the same format to match.
        const std::string now = pf::DateFormatter("yyyy:MM:dd").format(s.env().now());
        // An empty stored value leaves the key unset. The "today" marker is swapped for the real
        // current date.
        if (*c.stored) defaults.setObject("today", std::string(c.stored) == "today" ? now : c.stored);
        pf::Value ids = pf::Value::array();
        ids.push_back(12);
        defaults.setObject("ids", ids);
        s.open();
        // After open() the key holds today's date in every case.
        EXPECT_EQ(defaults.stringForKey("today"), now) << c.stored;
        EXPECT_EQ(defaults.objectForKey("ids").size(), c.kept ? 1u : 0u) << c.stored;
    }
}

TEST(PhoneHomeFrame, CachedAdvertisementFadesOverTheHome) {
    for (const bool cached : {false, true}) {
        HomeScene s;
        if (cached) {
            // Writes a real 8×8 PNG followed by 20000 zero bytes to the advertisement picture path
            // before the scene opens.
            pf::Image picture(8, 8, 1, std::vector<uint8_t>(8 * 8 * 4, 200), "", "");
            std::string bytes = picture.pngData().value_or("");
            bytes.append(20000, '\0');
            ASSERT_TRUE(pf::Files::writeAtomic(QBAdManager::picturePath(), bytes));
        }
        s.open();
        std::shared_ptr<pf::View> cover;
        for (const auto& v : s.home->view()->subviews()) {
            if (v->name() == "adCover") cover = v;
        }
        // The cover exists only when a picture was cached.
        ASSERT_EQ(cover != nullptr, cached);
        if (!cached) continue;
        // Unlike the pager, the cover spans the whole 320×568 screen and takes touches while it is
        // shown.
        EXPECT_EQ(cover->frame(), pf::Rect(0, 0, 320, 568));
        EXPECT_TRUE(cover->isUserInteractionEnabled());
        EXPECT_EQ(cover->alpha(), 0); // fading
        // The cover is still attached 0.1 s before kAdFadeDuration and gone 0.1 s after it.
        s.advance(QBNewsViewController::kAdFadeDuration - 0.1);
        EXPECT_EQ(cover->superview(), s.home->view().get());
        s.advance(0.2);
        EXPECT_EQ(cover->superview(), nullptr);
    }
}

TEST(PhoneHomeFrame, SearchOpensWithAllCategoriesFirst) {
    HomeScene s;
    s.open();
    // With no cached picture there is no cover to hide the search button.
    EXPECT_FALSE(s.ui.findName("adCover"));
    s.home->bar()->searchButtonClick();
    s.advance(1);
    auto nav = std::dynamic_pointer_cast<XXNavigationController>(s.home->presentedViewController());
    ASSERT_TRUE(nav);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    auto search = std::dynamic_pointer_cast<QBSearchViewController>(nav->viewControllers().front());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->nibName(), "QBSearchViewController");
    const auto& categories = search->categorysArray();
    // Eight entries: a leading "0" entry, then the seven home categories, so vote and wallpaper
    // land at positions 6 and 7.
    ASSERT_EQ(categories.size(), 8u);
    EXPECT_EQ(categories.front(), (QBCategory{"0", "全部"}));
    EXPECT_EQ(categories[6], (QBCategory{"5", "投票"}));
    EXPECT_EQ(categories[7], (QBCategory{"6", "壁纸"}));
}

TEST(PhoneHomeFrame, AppearingStopsLiveAndLocksTheDragBack) {
    HomeScene s;
    int stops = 0;
    // The token identifies this observer. The lambda counts each LiveStopNotification.
    auto token = std::make_shared<int>(0);
    pf::NotificationCenter::defaultCenter().addObserver(token, "LiveStopNotification",
                                                        [&](const pf::Notification&) { ++stops; });
    s.open();
    EXPECT_EQ(stops, 1);
    // Drag-back is locked while the home is showing and unlocked again by viewWillDisappear.
    EXPECT_FALSE(s.nav->canDrag());
    EXPECT_EQ(pf::Application::shared().statusBarStyle(), pf::StatusBarStyle::LightContent);
    s.home->viewWillDisappear(false);
    EXPECT_TRUE(s.nav->canDrag());
}

} // namespace home_frame_test
