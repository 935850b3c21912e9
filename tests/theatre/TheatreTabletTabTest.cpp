// The tablet's theatre tab: its request, the embedded day browser, failures and retries, and
// the show links of the day pages opened in the in-app browser.
#include "TheatreTabTestSupport.h"
#include "tests/theatre/DayBrowserBoxes.h"

#include "media/EasyGalleryViewController.h"
#include "media/FTGalleryInnerScrollView.h"
#include "media/FTGalleryView.h"
#include "media/QBTheaterViewController_iPad.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetric.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBiPadTopBar.h"
#include "widgets/BookShopController.h"
#include "widgets/QBRequesFailedView.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace theatre_tablet_tab_test {

using theatre_tab_test_support::day;
using theatre_tab_test_support::logged;
using theatre_tab_test_support::now;
using theatre_tab_test_support::stageReply;

struct TabletScene : theatre_tab_test_support::TheatreScene {
    TabletScene() : TheatreScene(true) {}

    void open() {
        tab = QBTheaterViewController_iPad::initWithNibName("QBTheaterViewController_iPad");
        nav = pf::NavigationController::create(tab);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
    }
    void answered(size_t n) {
        ASSERT_TRUE(server.waitForRequests(n));
        ASSERT_TRUE(runUntil([&] { return tab->loadingView()->isHidden(); }));
        advance(0.5);
    }
    std::shared_ptr<QBTheaterViewController_iPad> tab;
    std::shared_ptr<pf::NavigationController> nav;
};

TEST(TheatreTabletTab, SendsThePhonesAddressWithoutItsHeadersUnderTheLoadingView) {
    TabletScene s;
    s.server.hold("/mivost/api");
    s.open();
    ASSERT_TRUE(s.server.waitForRequests(1));
    const auto requests = s.stageRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/mivost/api?method=stagecount&startdate=2015/11/03&enddate=2016/03/12");
    EXPECT_FALSE(requests[0].hasHeader("referer"));
    EXPECT_NE(requests[0].header("Accept-Encoding"), "gzip, deflate");

    ASSERT_TRUE(s.ui.find<CustomIPadTabView>());
    ASSERT_TRUE(s.ui.find<QBiPadTopBar>());
    EXPECT_FALSE(s.tab->loadingView()->isHidden());
    EXPECT_EQ(s.tab->loadingView()->frame(), pf::Rect(108, 0, 916, 768));
    EXPECT_EQ(s.tab->view()->subviews().back(), s.tab->loadingView());
    EXPECT_EQ(pf::Analytics::shared().pageLog(), std::vector<std::string>{"begin lumo_ipad_theater_in"});
    s.server.release("/mivost/api");
}

TEST(TheatreTabletTab, ASuccessEmbedsTheBrowserAtNowAndALaterOneReplacesIt) {
    TabletScene s;
    s.server.route("/mivost/api", "stagecount",
                   tk::Reply::jsonText(stageReply({{day(2015, 12, 14), 4, {"http://example.org/s"}}})));
    s.open();
    s.answered(1);
    auto first = s.tab->easyController();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nibName(), "EasyGalleryViewController");
    EXPECT_EQ(first->selectDate(), now());
    EXPECT_EQ(first->dataDic().at("2015-12-14").showcount, 4);
    auto firstView = first->view();
    EXPECT_EQ(firstView->superview(), s.tab->view().get());
    EXPECT_EQ(firstView->frame(), pf::Rect(108, 70, 916, 698));
    EXPECT_EQ(s.ui.find<QBRequesFailedView>(), nullptr);

    // As a retry asks: the loading view first, then the request.
    s.tab->showLoadingView();
    s.tab->requestData();
    s.answered(2);
    ASSERT_TRUE(s.tab->easyController());
    EXPECT_NE(s.tab->easyController(), first);
    EXPECT_EQ(firstView->superview(), nullptr);
    EXPECT_EQ(s.tab->easyController()->view()->superview(), s.tab->view().get());
}

// The embedded browser keeps its layout: the pages begin under the date strip, the gallery
// runs on to the screen's right edge (the third day page shows in part, as a gallery that
// scrolls on does), and every text of a day page lies inside that page.
TEST(TheatreTabletTab, ThePagesLeaveTheStripReadableAndKeepTheirTextsInside) {
    TabletScene s;
    s.server.route("/mivost/api", "stagecount",
                   tk::Reply::jsonText(stageReply(
                       {{day(2015, 12, 13), 2, {"http://127.0.0.1:41234/stage/20803-0.html", ""}},
                        {day(2015, 12, 14), 1, {"http://127.0.0.1:41234/stage/20804-0.html"}},
                        {day(2015, 12, 15), 1, {"http://theatre.example.org/stage/2015/12/15/20805-0.html"}}})));
    s.open();
    s.answered(1);
    s.advance(2);
    auto browser = s.tab->easyController();
    ASSERT_TRUE(browser);
    const auto& gallery = browser->galleryView();
    ASSERT_TRUE(gallery);
    const pf::Rect galleryBox = day_browser_boxes::stripAndPages(*browser).gallery;
    EXPECT_GE(galleryBox.maxX(), 1024) << "an empty band beside the pages";
    EXPECT_LE(galleryBox.maxY(), 768);

    const auto& pages = gallery->innerScrollViews();
    int shown = 0;
    int labels = 0;
    for (const auto& page : pages) {
        const pf::Rect box = page->convertRect(page->bounds(), nullptr);
        if (box.maxX() <= galleryBox.minX() || box.minX() >= 1024) continue;
        ++shown;
        // Whole pages but the last one in view, which the screen's edge cuts.
        if (box.maxX() <= 1024) {
            EXPECT_LE(box.maxX(), galleryBox.maxX());
        }
        page->uitableView()->layoutIfNeeded();
        for (const auto& cell : page->uitableView()->visibleCells()) {
            for (const auto& sub : cell->contentView()->subviews()) {
                auto label = std::dynamic_pointer_cast<pf::Label>(sub);
                if (!label || label->text().empty()) continue;
                ++labels;
                const pf::Rect inPage = label->convertRect(label->bounds(), page.get());
                for (const auto& line : label->displayLines()) {
                    EXPECT_LE(inPage.minX() + pf::TextMetric::width(line, label->font()), page->bounds().width())
                        << "cut at the page's edge: " << line;
                }
                EXPECT_LE(static_cast<double>(label->displayLines().size()) *
                              pf::TextMetric::lineHeight(label->font().size),
                          inPage.height() + 1e-9)
                    << "lines beyond the row: " << label->text();
            }
        }
    }
    EXPECT_EQ(shown, 3);
    EXPECT_GT(labels, 0);
}

TEST(TheatreTabletTab, AFailureShowsTheFailureViewWhoseButtonShowsTheLoadingViewAndAsksAgain) {
    struct Case {
        const char* name;
        tk::Reply reply;
        const char* logLine;
    };
    const Case cases[] = {
        {"refused", tk::Reply::jsonText(R"({"result":1002})"), "error code = 1002"},
        {"not JSON", tk::Reply::text("busy"), "error code = (null)"},
        {"connection dropped", tk::Reply::close(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabletScene s;
        s.server.route("/mivost/api", "stagecount", c.reply);
        s.open();
        s.answered(1);
        auto failed = s.ui.find<QBRequesFailedView>();
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->frame(), pf::Rect(108, 60, 916, 654));
        EXPECT_EQ(s.tab->easyController(), nullptr);
        if (*c.logLine) {
            EXPECT_TRUE(logged(c.logLine));
        }

        s.server.hold("/mivost/api");
        ASSERT_TRUE(s.ui.tap(failed->refreshButton()));
        EXPECT_EQ(failed->superview(), nullptr);
        EXPECT_FALSE(s.tab->loadingView()->isHidden());
        EXPECT_EQ(s.tab->view()->subviews().back(), s.tab->loadingView());
        ASSERT_TRUE(s.server.waitForRequests(2));
        s.server.route("/mivost/api", "stagecount", tk::Reply::jsonText(stageReply({})));
        s.server.release("/mivost/api");
    }
}

TEST(TheatreTabletTab, EveryShowLinkOnTheThreeDayPagesOpensTheInAppBrowser) {
    TabletScene s;
    const std::vector<std::string> urls = {"http://example.org/a", "http://example.org/b", "http://example.org/c"};
    s.server.route("/mivost/api", "stagecount",
                   tk::Reply::jsonText(stageReply({{day(2015, 12, 12), 1, {urls[0]}},
                                                   {day(2015, 12, 13), 1, {urls[1]}},
                                                   {day(2015, 12, 14), 1, {urls[2]}},
                                                   {day(2015, 12, 15), 1, {""}}})));
    s.open();
    s.answered(1);
    std::set<std::string> opened;
    size_t pages = 0;
    for (const auto& page : s.tab->easyController()->galleryView()->innerScrollViews()) {
        if (!page || page->qbstage().showlist.empty() || page->qbstage().showlist[0].url.empty()) continue;
        auto cell = page->uitableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0));
        // Only the pages in view can be tapped.
        if (!cell || s.ui.findAll([&](const pf::View& v) { return &v == cell.get(); }).empty()) continue;
        ++pages;
        s.ui.tapAt(cell->convertPoint({40, cell->bounds().height() / 2}, nullptr));
        auto browser = std::dynamic_pointer_cast<BookShopController>(s.tab->presentedViewController());
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->appearanceState(), pf::AppearanceState::Appearing); // animated
        opened.insert(browser->baseUrl());
        s.advance(1);
        ASSERT_TRUE(s.ui.tap(browser->closeButton()));
        s.advance(1);
        EXPECT_EQ(s.tab->presentedViewController(), nullptr);
    }
    EXPECT_EQ(pages, 3u);
    EXPECT_EQ(opened, std::set<std::string>(urls.begin(), urls.end()));
    EXPECT_TRUE(s.isCenter.empty());
}

TEST(TheatreTabletTab, OnlyWebAddressesPostedByTheDayPagesOpenTheBrowser) {
    struct Case {
        pf::Value object;
        bool opens;
    };
    const Case cases[] = {{pf::Value("http://example.org/x"), true},
                          {pf::Value("javascript:alert(1)"), false},
                          {pf::Value(""), false},
                          {pf::Value(12), false},
                          {pf::Value(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.dump());
        TabletScene s;
        s.server.route("/mivost/api", "stagecount", tk::Reply::jsonText(stageReply({})));
        s.open();
        s.answered(1);
        pf::NotificationCenter::defaultCenter().post(
            {FTGalleryInnerScrollView::kDidSelectedUrlNotification, nullptr, c.object, {}});
        EXPECT_EQ(s.tab->presentedViewController() != nullptr, c.opens);
    }
}

} // namespace theatre_tablet_tab_test
