/*
 * Drives the tablet news frame through PadNewsScene, whose test server answers the category and
 * contents requests, and checks what the frame builds from them. A launch cover is chosen by
 * system version, the first-start flag and a stored ad picture. The category reply builds the top
 * strip, a paged scroll view with one page per entry, and the first page requests. Failures toast,
 * log or offer a retry; switching pages moves the strip and logs an in/out pair; forwarding by
 * category ID selects a page and opens an item.
 */
#include "tests/tablet_content/PadNewsTestSupport.h"

#include "data/WDUserManager.h"
#include "media/QBIPadBizhiViewController.h"
#include "media/QBIPadVoteMainViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "shell/QBAdManager.h"
#include "shell/QBiPadTopBar.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/SingleButtonsView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pad_news_frame_test {

using namespace pad_news_test;

// True only for an exact line in the shared log, not a substring.
bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Category names in array order, for comparing the strip's entries.
std::vector<std::string> names(const std::vector<QBCategory>& categories) {
    std::vector<std::string> out;
    for (const auto& c : categories) out.push_back(c.categoryName);
    return out;
}

TEST(PadNewsFrame, LaunchCoverBySystemAndStoredFlag) {
    struct Case {
        const char* system;
        bool firstStart;
        bool storedAd;
        const char* cover; // "" for none
        bool flagAfter;
    };
    // On 7.0 no cover shows, even on first start; on 8.0 a stored ad picture gives the ad cover
    // and keeps the first-start flag set, no stored ad gives the launch cover and clears the flag,
    // and a later start gives the animation cover.
    const Case cases[] = {
        {"7.0", true, true, "", true},
        {"8.0", true, true, QBNewsIPadViewController::kAdCoverName, true},
        {"8.0", true, false, QBNewsIPadViewController::kLaunchCoverName, false},
        {"8.0", false, false, QBNewsIPadViewController::kAnimationCoverName, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.system) + (c.firstStart ? " first" : " later"));
        PadNewsScene s(usualCategories(), c.system);
        // Marks the launch as a later start before the frame is shown.
        if (!c.firstStart) WDUserManager::setShowLaunchImageNo();
        if (c.storedAd) {
            // A small PNG written where the ad manager keeps its picture serves as the stored ad.
            const auto picture = pf::Image::blank({20, 10}, 1, "ad")->pngData();
            ASSERT_TRUE(picture && pf::Files::writeAtomic(QBAdManager::picturePath(), *picture));
        }
        s.show();
        // An empty cover name means none of the three covers may appear.
        if (*c.cover == '\0') {
            EXPECT_FALSE(s.ui.findName(QBNewsIPadViewController::kLaunchCoverName));
            EXPECT_FALSE(s.ui.findName(QBNewsIPadViewController::kAnimationCoverName));
            EXPECT_FALSE(s.ui.findName(QBNewsIPadViewController::kAdCoverName));
        } else {
            ASSERT_TRUE(s.ui.findName(c.cover));
            // Any cover fills the whole 1024 by 768 screen.
            EXPECT_EQ(s.ui.findName(c.cover)->frame(), pf::Rect(0, 0, 1024, 768));
        }
        if (std::string(c.cover) == QBNewsIPadViewController::kAnimationCoverName) {
            EXPECT_TRUE(s.ui.findImage("ipad_mivo_112.jpg"));
        }
        if (std::string(c.cover) == QBNewsIPadViewController::kLaunchCoverName) {
            EXPECT_TRUE(s.ui.findImage("ipad_launch_3_ipad2.jpg")); // the tablet scene is a retina one
        }
        EXPECT_EQ(WDUserManager::showLaunchImage(), c.flagAfter);
        // Whichever cover appeared is gone once the clock moves one millisecond.
        s.advance(0.001);
        EXPECT_FALSE(s.ui.findName(QBNewsIPadViewController::kLaunchCoverName));
        EXPECT_FALSE(s.ui.findName(QBNewsIPadViewController::kAnimationCoverName));
        EXPECT_FALSE(s.ui.findName(QBNewsIPadViewController::kAdCoverName));
    }
}

TEST(PadNewsFrame, CategoriesBuildTheStripThePagesAndTheFirstRequests) {
    PadNewsScene s(
        Categories{{"4", "头条"}, {"1", "新闻"}, {"2", "视频"}, {"3", "诗词"}, {"7", "戏曲"}, {"5", "别的"}});
    // With replies held, the category request is the only one running, and the loading view shows.
    s.server.hold("/mivost/api");
    s.show();
    ASSERT_TRUE(s.server.waitForRequests(1));
    EXPECT_EQ(s.news->runningRequestTags(), (std::vector<int64_t>{QBNewsIPadViewController::kCategoryTag}));
    EXPECT_FALSE(s.news->loadingView()->isHidden());
    s.server.release("/mivost/api");
    s.settle();

    // The headline category "4" gets no strip entry; the two local pages follow the server's
    // categories, 7 entries in all.
    const std::vector<std::string> expected{"新闻", "视频", "诗词", "戏曲", "别的", "投票", "壁纸"};
    EXPECT_EQ(names(s.news->categorysArray()), expected);
    ASSERT_TRUE(s.news->topBar()->buttonsView());
    EXPECT_EQ(s.news->topBar()->buttonsView()->buttonWidthArray().size(), expected.size());
    const auto pager = s.news->contentScrollView();
    EXPECT_EQ(pager->frame(), pf::Rect(108, 70, 916, 698));
    // One 916-wide page per strip entry: 7 × 916 across.
    EXPECT_EQ(pager->contentSize().width, 916.0 * 7);
    EXPECT_TRUE(pager->isPagingEnabled());
    // A server category 5 gets a list page but, like the local pages, no first request.
    EXPECT_EQ(s.asked(), (std::vector<std::string>{"1:1", "2:1", "3:1", "7:1", "category"}));
    EXPECT_TRUE(s.news->loadingView()->isHidden());

    // Pages: lists, the video grid, and the two hosted screens.
    const auto* list = s.news->pageFor("7");
    ASSERT_TRUE(list && list->tableView && list->webView);
    // Category "7" is fifth on the server list but fourth on the strip, so its page sits at x =
    // 916 × 3; its table takes the right 300 of the 916.
    EXPECT_EQ(list->tableView->frame(), pf::Rect(616, 0, 300, 698));
    EXPECT_EQ(list->tableView->superview()->frame(), pf::Rect(916 * 3, 0, 916, 698));
    EXPECT_EQ(list->webView->frame(), pf::Rect(31, 73, 554, 575));
    EXPECT_EQ(list->titleLabel->frame(), pf::Rect(31, 19, 554, 23));
    EXPECT_EQ(list->dateLabel->frame(), pf::Rect(338, 54, 65, 12));
    EXPECT_EQ(list->changeFontBigButton->frame(), pf::Rect(25, 650, 40, 50));
    EXPECT_EQ(list->transmitButton->frame().x(), 521);
    EXPECT_EQ(list->page, 1);
    // The video category gets a flow view with a header above it, moved up by its own height, and
    // no table.
    const auto* video = s.news->pageFor("2");
    ASSERT_TRUE(video && video->flowView && video->headerView);
    EXPECT_FALSE(video->tableView);
    EXPECT_EQ(video->flowView->frame(), pf::Rect(20, 64, 876, 634));
    EXPECT_EQ(video->headerView->frame(), pf::Rect(0, -634, 876, 634));
    // The two hosted screens come with their pages' first sight.
    EXPECT_FALSE(s.news->voteScreen() || s.news->wallpaperScreen());
    s.showPage(5);
    ASSERT_TRUE(s.news->voteScreen());
    EXPECT_FALSE(s.news->wallpaperScreen());
    s.showPage(6);
    ASSERT_TRUE(s.news->wallpaperScreen());
    EXPECT_EQ(s.news->voteScreen()->view()->frame(), pf::Rect(916 * 5, 0, 916, 698));
    EXPECT_EQ(s.news->wallpaperScreen()->view()->frame(), pf::Rect(916 * 6, 0, 916, 698));
    // pageFor looks up by category ID: no page has ID "6", though page index 6 holds the wallpaper
    // screen.
    EXPECT_FALSE(s.news->pageFor("6"));
}

TEST(PadNewsFrame, OnlyTheHeadlineCategoryLeavesTheTwoLocalPages) {
    // With only the headline category, the strip holds the two local pages alone.
    PadNewsScene s(Categories{{"4", "头条"}});
    s.open();
    EXPECT_EQ(names(s.news->categorysArray()), (std::vector<std::string>{"投票", "壁纸"}));
    EXPECT_EQ(s.news->contentScrollView()->contentSize().width, 916.0 * 2);
    EXPECT_TRUE(s.news->voteScreen()); // the first page, in sight
    s.showPage(1);
    EXPECT_TRUE(s.news->wallpaperScreen());
    // The news, video and poem first pages are asked for whatever the list holds.
    EXPECT_EQ(s.asked(), (std::vector<std::string>{"1:1", "2:1", "3:1", "category"}));
}

TEST(PadNewsFrame, CategoryServerErrorToastsAndLogsAFailureOffersARetry) {
    {
        PadNewsScene s;
        // Result 1004 brings a toast with the server error text and a log line naming method and
        // code, but the failed view stays hidden and nothing is asked again within 5 seconds.
        s.server.route("/mivost/api", "category", tk::Reply::jsonText(R"({"result":"1004","method":"category"})"));
        s.open();
        const auto toast = s.ui.find<CustomAlertView>();
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->frame(), pf::Rect(0, 354, 1024, 60));
        EXPECT_TRUE(s.ui.within(*toast).findText(QBNewsIPadViewController::kServerErrorText));
        EXPECT_TRUE(logged("Method : category ErrorCode : 1004"));
        EXPECT_TRUE(s.news->categorysArray().empty());
        EXPECT_TRUE(s.news->requestFailedView()->isHidden());
        s.advance(5);
        EXPECT_EQ(s.asked(), (std::vector<std::string>{"category"}));
    }
    PadNewsScene s;
    // A closed connection shows the failed view with the network error text; clicking it asks for
    // the categories again.
    s.server.route("/mivost/api", "category", tk::Reply::close());
    s.open();
    EXPECT_FALSE(s.news->requestFailedView()->isHidden());
    EXPECT_TRUE(s.ui.findText(QBNewsIPadViewController::kNetworkErrorText));
    s.server.route("/mivost/api", "category", tk::Reply::jsonText(categories(usualCategories())));
    s.news->requestFailedView()->click();
    s.settle();
    EXPECT_TRUE(s.news->requestFailedView()->isHidden());
    EXPECT_EQ(s.news->categorysArray().size(), 6u);
}

TEST(PadNewsFrame, SwitchingPagesMovesTheStripAppliesTheFontRuleAndLogsThePair) {
    PadNewsScene s(Categories{{"1", "新闻"}, {"2", "视频"}, {"3", "诗词"}, {"7", "戏曲"}});
    s.open();
    // Font size 19 is stored before any switch; it is expected back from fontSize and in the CSS
    // rule sent to the category 7 web view.
    pf::UserDefaults::standard().setObject(QBNewsIPadViewController::kFontSizeKey, 19);
    struct Case {
        int index;
        bool strip; // else a swipe
        const char* key;
    };
    // Strip taps and swipes alternate; pages 0 to 2 log their own keys, while the category 7 page
    // and the vote page both log "other".
    const Case cases[] = {
        {2, true, "poem"}, {1, false, "video"}, {0, true, "news"}, {3, false, "other"}, {4, true, "other"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const size_t before = pf::Analytics::shared().pageLog().size();
        // A strip tap passes the index directly; a swipe goes through showPage, and the strip's
        // selection must then follow, as checked below.
        if (c.strip) s.news->categoryButtonDidClickAtIndex(c.index, "");
        else s.showPage(c.index);
        s.advance(1);
        EXPECT_EQ(s.news->currentSelectedIndex(), c.index);
        EXPECT_EQ(s.news->contentScrollView()->contentOffset().x, 916.0 * c.index);
        if (!c.strip) {
            EXPECT_EQ(s.news->topBar()->buttonsView()->selectedIndex(), c.index);
        }
        const std::string key = std::string("lumo_iphone_main_") + c.key;
        const auto log = pf::Analytics::shared().pageLog();
        // Only the entries since this switch: one begin and one end, both with the same key.
        EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()),
                  (std::vector<std::string>{"begin " + key + "_in", "end " + key + "_out"}));
    }
    EXPECT_EQ(s.news->fontSize(), 19);
    const auto& scripts = s.news->pageFor("7")->webView->evaluatedScripts();
    ASSERT_FALSE(scripts.empty());
    EXPECT_EQ(scripts.back(), "addCSSRule('*', 'color:#333333; font-size:19px;');");

    // A second tap on the shown video entry first returns the video page to all videos.
    s.news->categoryButtonDidClickAtIndex(1, "");
    // The first tap, from the vote page, only moves to the video page and opens nothing.
    EXPECT_TRUE(s.news->opened.empty());
    s.news->categoryButtonDidClickAtIndex(1, "");
    EXPECT_EQ(s.news->opened, (std::vector<std::string>{"all videos"}));
}

TEST(PadNewsFrame, DeepLinkByCategoryAndItem) {
    PadNewsScene s(Categories{{"1", "新闻"}, {"2", "视频"}, {"3", "诗词"}, {"7", "戏曲"}});
    s.news->forwardToViewWithCategoryID(3, std::nullopt, nullptr); // before the categories: dropped
    EXPECT_EQ(s.news->currentSelectedIndex(), 0);
    s.open();
    s.news->opened.clear();
    // Item 41 belongs to category 7, which has a page; item 42 to category 9, which has none.
    auto news = std::make_shared<QBNews>();
    auto poem = std::make_shared<QBPoem>();
    auto listed = std::make_shared<QBItem>();
    listed->itemID = 41;
    listed->categoryID = 7;
    auto unlisted = std::make_shared<QBItem>();
    unlisted->itemID = 42;
    unlisted->categoryID = 9;
    struct Case {
        int id;
        std::optional<QBContentItem> item;
        int index;
        std::vector<std::string> opened;
    };
    // -1 selects the video page, 5 and 6 the vote and wallpaper pages, all without opening
    // anything; 1, 3 and 7 select their pages and open the item; 9 has no page, so page 0 is
    // selected and the item opened as a plain item.
    const Case cases[] = {
        {-1, QBContentItem{news}, 1, {}},
        {5, std::nullopt, 4, {}},
        {6, std::nullopt, 5, {}},
        {1, QBContentItem{news}, 0, {"news model"}},
        {3, QBContentItem{poem}, 2, {"poem model"}},
        {7, QBContentItem{listed}, 3, {"item 7 41"}},
        {9, QBContentItem{unlisted}, 0, {"item model"}},
    };
    const auto picture = pf::Image::blank({10, 10}, 1, "shared");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts from page 2 with an empty opened list.
        s.showPage(2);
        s.news->opened.clear();
        s.news->forwardToViewWithCategoryID(c.id, c.item, picture);
        EXPECT_EQ(s.news->currentSelectedIndex(), c.index);
        EXPECT_EQ(s.news->topBar()->buttonsView()->selectedIndex(), c.index);
        // For the category without a page the offset is not checked.
        if (c.id != 9) {
            EXPECT_EQ(s.news->contentScrollView()->contentOffset().x, 916.0 * c.index);
        }
        EXPECT_EQ(s.news->opened, c.opened);
    }
    // The picture passed along is the one kept for sharing.
    EXPECT_EQ(s.news->toShareImage(), picture);
}

} // namespace pad_news_frame_test
