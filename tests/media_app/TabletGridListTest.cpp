/*
 * Tests the wallpaper and vote grid lists that share QBIPadGridListController. Each list loads
 * pages of 30 entries from a fake server, lays them out in a waterflow view under a refresh
 * header, asks for the next page on a drag past the end, and opens a detail panel when a card is
 * tapped. Grid ties one list kind to its own fake server and tablet scene. serve answers each page
 * number with generated JSON entries, and settle runs until the list's request is gone. Most tests
 * loop over kKinds so both lists meet the same rules; card layout, margins and panels are checked
 * per kind.
 */
#include "media/BizhiIPadCell.h"
#include "media/QBIPadBizhiDetailViewController.h"
#include "media/QBIPadBizhiViewController.h"
#include "media/QBIPadVoteDetailViewController.h"
#include "media/QBIPadVoteMainViewController.h"
#include "media/VoteIPadCell.h"

#include "data/QBUtil.h"
#include "driver/UIDriver.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "tests/media_app/PictureViewerTestSupport.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/WaterflowView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tablet_grid_list_test {

using picture_viewer_test::pngBytes;

// True when the shared log holds exactly this line.
bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}


enum class Kind { Wallpaper, Vote };

// What differs between the two lists: the path asked, the method query value, the JSON key holding
// the entries, and the line logged when a request fails.
struct ListKind {
    Kind kind;
    const char* path;
    const char* method;
    const char* listKey;
    const char* failureLog;
};

// Drives the per-kind loops; tests for one kind use index 0 for wallpapers and 1 for votes.
const ListKind kKinds[] = {
    {Kind::Wallpaper, "/mivost/paper", "paper", "paperlist", "Bizhi request failed"},
    {Kind::Vote, "/mivost/api", "vote", "votelist", "Toupiao request failed"},
};

struct Grid {
    // The scene initializer reads server.host(), which needs server to be declared before scene.
    // Every picture address answers with a 16x9 PNG.
    explicit Grid(const ListKind& k) : kind(k), scene{{.tablet = true, .serverHost = server.host()}} {
        server.route("/pic", tk::Reply::bytes(pngBytes(16, 9), "image/png"));
    }
    // One entry in the shape the lists read: an attachment with a picture address carrying id n, a
    // size, a guid "g" plus n, and a datetime of the form "/Date(ms)/". Wallpapers add a name;
    // votes add id 100+n, title, text, user count n and isover for even n.
    pf::Value entry(int n, double width = 1920, double height = 1080) const {
        pf::Value e = pf::Value::object();
        pf::Value a = pf::Value::object();
        a["attachmentimgurl"] = server.url("/pic?id=" + std::to_string(n));
        a["attachmentwidth"] = width;
        a["attachmentheight"] = height;
        a["attachmentsize"] = 2500000;
        a["attachmentguid"] = "g" + std::to_string(n);
        e["attachment"] = a;
        e["datetime"] = "/Date(1388534400000)/";
        if (kind.kind == Kind::Wallpaper) {
            e["papername"] = "壁纸" + std::to_string(n);
        } else {
            e["voteid"] = std::to_string(100 + n);
            e["votetitle"] = "投票" + std::to_string(n);
            e["votecontent"] = "说明" + std::to_string(n);
            e["voteusercount"] = n;
            e["isover"] = n % 2 == 0;
        }
        return e;
    }
    // A reply with result "1000" and count entries numbered from first, under the kind's list key.
    tk::Reply listReply(int first, int count) const {
        pf::Value entries = pf::Value::array();
        for (int i = 0; i < count; ++i) entries.push_back(entry(first + i));
        pf::Value reply = pf::Value::object();
        reply["result"] = "1000";
        reply[kind.listKey] = entries;
        return tk::Reply::json(reply);
    }
    // Pages by number: the size of each; a missing page is empty.
    void serve(std::map<int, int> sizes) {
        // Each call replaces the route, and sizes is copied into the handler. Page p gets entries
        // numbered from (p-1)*30: page 2 with size 7 gives entries 30 to 36, so an entry's number
        // shows which page it came from.
        server.route(kind.path, [this, sizes](const tk::RecordedRequest& r) {
            const int page = std::stoi(r.queryValue("pageno"));
            const auto it = sizes.find(page);
            return listReply((page - 1) * 30, it == sizes.end() ? 0 : it->second);
        });
    }
    // Builds the kind's controller, embeds it under the scene root and gives its view the panel
    // frame at x 108, 916 wide. advance(0) lets it start the first request.
    void open() {
        if (kind.kind == Kind::Wallpaper)
            list = QBIPadBizhiViewController::initWithNibName("QBIPadBizhiViewController");
        else list = QBIPadVoteMainViewController::initWithNibName("QBIPadVoteMainViewController");
        list->setViewController(scene.root());
        scene.root()->addChildViewController(list);
        auto v = list->view();
        v->setFrame({108, 0, 916, 768});
        scene.screen()->addSubview(v);
        scene.advance(0);
    }
    bool settle() {
        // Waits for the request to be cleared, then half a second more for animations; returns
        // whether the request ended.
        const bool done = scene.runUntil([&] { return list->request() == nullptr; });
        scene.advance(0.5);
        return done;
    }
    // Page numbers of list requests in the order they were sent; picture requests are skipped.
    std::vector<int> requestedPages() const {
        std::vector<int> pages;
        for (const auto& r : server.requests())
            if (r.path == kind.path) pages.push_back(std::stoi(r.queryValue("pageno")));
        return pages;
    }
    // A drag that ends `past` points below the end of the content.
    void dragPastEnd(double past) {
        auto flow = list->myFlowView();
        // end is the largest offset that still shows content, so the drag stops `past` points
        // beyond it.
        const double end = flow->contentSize().height - flow->frame().height();
        scene.ui.drag(*flow, {0, end + past});
    }
    // Card at this row of section 0, or null when the flow view gives none.
    std::shared_ptr<WaterflowCell> card(int row) const { return list->myFlowView()->cellAtIndexPath({0, row}); }

    ListKind kind;
    tk::FakeServer server;
    tk::TestScene scene;
    std::shared_ptr<QBIPadGridListController> list;
};

// While page 1 is held, the header shows loading with a top inset of 65, the content is pulled
// down by 65 and the loading view shows. The request carries method, pagesize 30 and pageno 1.
TEST(TabletGridList, FirstPageIsAskedAndShownUnderTheLoadingHeader) {
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.method);
        Grid g(k);
        g.serve({{1, 30}});
        g.server.hold(k.path);
        g.open();
        auto flow = g.list->myFlowView();
        EXPECT_EQ(flow->frame(), pf::Rect(0, 0, 916, 768));
        EXPECT_EQ(flow->contentInset().top, 65);
        EXPECT_EQ(flow->contentOffset().y, -65);
        EXPECT_EQ(g.list->headerView()->state(), NIVRefreshTableHeaderView::kLoading);
        EXPECT_TRUE(g.list->isLoading());
        EXPECT_FALSE(g.list->loadingView()->isHidden());
        ASSERT_TRUE(g.server.waitForRequests(1));
        EXPECT_EQ(g.server.lastRequest().target, std::string(k.path) + "?method=" + k.method + "&pagesize=30&pageno=1");
        g.server.release(k.path);
        ASSERT_TRUE(g.settle());
        EXPECT_EQ(g.list->dataArray().size(), 30u);
        // currentPage holds the next page to ask for, so after page 1 it reads 2.
        EXPECT_EQ(g.list->currentPage(), 2);
        EXPECT_FALSE(g.list->isLoading());
        EXPECT_TRUE(g.list->loadingView()->isHidden());
        EXPECT_EQ(g.list->headerView()->state(), NIVRefreshTableHeaderView::kNormal);
        EXPECT_EQ(flow->numberOfColumms(), 3);
        EXPECT_NE(g.card(0), nullptr);
    }
}

// Any failure over an empty list logs a line, shows a failed view over the list's bounds and
// resets the header. A result code is logged as given. A non-JSON body or an array logs "(null)".
// A dropped connection logs the kind's own failure line. The failed view's button asks for page 1
// again.
TEST(TabletGridList, AFailureShowsTheFailureViewOnlyOverAnEmptyListAndItsButtonRepeatsThePage) {
    struct Case {
        const char* name;
        tk::Reply reply;
        std::string log; // "" : the list's own failure line
    };
    for (const auto& k : kKinds) {
        const Case cases[] = {
            {"result 1010", tk::Reply::jsonText(R"({"result":"1010"})"), "error code = 1010"},
            {"numeric result", tk::Reply::jsonText(R"({"result":999})"), "error code = 999"},
            {"not json", tk::Reply::text("<html>oops</html>"), "error code = (null)"},
            {"array", tk::Reply::jsonText("[1,2]"), "error code = (null)"},
            {"dropped", tk::Reply::close(), ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(k.method) + ": " + c.name);
            Grid g(k);
            g.server.route(k.path, c.reply);
            g.open();
            ASSERT_TRUE(g.settle());
            EXPECT_TRUE(logged(c.log.empty() ? std::string(k.failureLog) : c.log));
            ASSERT_NE(g.list->failedView(), nullptr);
            EXPECT_EQ(g.list->failedView()->frame(), g.list->view()->bounds());
            EXPECT_EQ(g.list->headerView()->state(), NIVRefreshTableHeaderView::kNormal);
            g.serve({{1, 30}});
            g.list->failedView()->click();
            ASSERT_TRUE(g.settle());
            EXPECT_EQ(g.requestedPages(), (std::vector<int>{1, 1}));
            EXPECT_EQ(g.list->failedView(), nullptr);
            EXPECT_EQ(g.list->dataArray().size(), 30u);

            // With a list shown a failure changes nothing on screen.
            g.server.route(k.path, c.reply);
            g.dragPastEnd(100);
            ASSERT_TRUE(g.settle());
            EXPECT_EQ(g.requestedPages(), (std::vector<int>{1, 1, 2}));
            EXPECT_EQ(g.list->failedView(), nullptr);
            EXPECT_EQ(g.list->dataArray().size(), 30u);
            EXPECT_EQ(g.list->currentPage(), 2);
        }
    }
}

// A drag 79 points past the end loads nothing, while 81 loads page 2. Page 2's 7 entries are
// appended to make 37, entry 30 carrying guid "g30". An empty page 3 shows a toast, appends
// nothing and keeps currentPage at 3, so the next drag asks for page 3 again.
TEST(TabletGridList, PagesAppendAnEmptyPageToastsAndKeepsThePageAndARefreshStartsOver) {
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.method);
        Grid g(k);
        g.serve({{1, 30}, {2, 7}});
        g.open();
        ASSERT_TRUE(g.settle());
        g.dragPastEnd(79); // not far enough
        g.scene.advance(0.5);
        EXPECT_EQ(g.requestedPages(), std::vector<int>{1});
        g.dragPastEnd(81);
        ASSERT_TRUE(g.settle());
        EXPECT_EQ(g.list->dataArray().size(), 37u);
        EXPECT_EQ(pf::textAt(pf::member(g.list->dataArray()[30], "attachment"), "attachmentguid"), "g30");
        EXPECT_EQ(g.list->currentPage(), 3);

        g.dragPastEnd(100);
        g.scene.advance(0.2);
        ASSERT_TRUE(g.scene.runUntil([&] { return g.scene.ui.findText("没有更多内容了") != nullptr; }));
        auto toast = g.scene.ui.find<CustomAlertView>();
        ASSERT_NE(toast, nullptr);
        // 60 high and vertically centred in the 768-high list view: (768 - 60) / 2 = 354.
        EXPECT_EQ(toast->frame(), pf::Rect(0, 354, 916, 60));
        EXPECT_EQ(g.list->dataArray().size(), 37u);
        EXPECT_EQ(g.list->currentPage(), 3);
        ASSERT_TRUE(g.settle());
        g.dragPastEnd(100);
        ASSERT_TRUE(g.settle());
        EXPECT_EQ(g.requestedPages(), (std::vector<int>{1, 2, 3, 3})); // the same page again

        // A refresh replaces the list with page 1; one that finds nothing keeps it.
        g.serve({{1, 4}});
        g.list->nivRefreshTableDidTriggerRefresh(0);
        EXPECT_TRUE(g.list->isLoading());
        ASSERT_TRUE(g.settle());
        EXPECT_EQ(g.list->dataArray().size(), 4u);
        EXPECT_EQ(g.list->currentPage(), 2);
        g.serve({});
        g.list->nivRefreshTableDidTriggerRefresh(0);
        ASSERT_TRUE(g.settle());
        EXPECT_EQ(g.list->dataArray().size(), 4u);
        EXPECT_EQ(g.list->currentPage(), 1);
    }
}

// With result "1000", a list key holding an object, a string, null or an empty array counts as an
// empty page: the toast shows, no entries, currentPage 1, no failed view.
TEST(TabletGridList, AListOfAnotherShapeIsAnEmptyPage) {
    for (const auto& k : kKinds) {
        for (const char* shape : {R"({"a":1})", R"("none")", "null", "[]"}) {
            SCOPED_TRACE(std::string(k.method) + ": " + shape);
            Grid g(k);
            g.server.route(k.path,
                           tk::Reply::jsonText(R"({"result":"1000",")" + std::string(k.listKey) + "\":" + shape + "}"));
            g.open();
            ASSERT_TRUE(g.scene.runUntil([&] { return g.scene.ui.findText("没有更多内容了") != nullptr; }));
            EXPECT_TRUE(g.list->dataArray().empty());
            EXPECT_EQ(g.list->currentPage(), 1);
            EXPECT_EQ(g.list->failedView(), nullptr);
        }
    }
}

// While page 2 is held, a second drag sends nothing. A refresh then asks for page 1, and page 2's
// reply, released afterwards, is dropped: 30 entries from page 1 and currentPage 2.
TEST(TabletGridList, ADragWhileARequestRunsIsIgnoredAndARefreshDropsARunningFurtherPage) {
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.method);
        Grid g(k);
        g.serve({{1, 30}, {2, 30}});
        g.open();
        ASSERT_TRUE(g.settle());
        g.server.hold(k.path);
        g.dragPastEnd(100);
        ASSERT_TRUE(g.scene.runUntil([&] { return g.requestedPages().size() == 2; }));
        g.dragPastEnd(120);
        g.scene.advance(0.2);
        EXPECT_EQ(g.requestedPages(), (std::vector<int>{1, 2}));

        g.list->nivRefreshTableDidTriggerRefresh(0);
        g.server.release(k.path);
        ASSERT_TRUE(g.settle());
        g.scene.advance(1);
        EXPECT_EQ(g.requestedPages(), (std::vector<int>{1, 2, 1}));
        EXPECT_EQ(g.list->dataArray().size(), 30u); // page 2 never lands
        EXPECT_EQ(g.list->currentPage(), 2);
    }
}

// Cards are 278 wide. The picture height scales the attachment: 278*1080/1920 = 156.375, and the
// card adds 48, giving 204.375. A width of 0 or below gives card height 0 and an empty picture
// frame; a height of 0 gives a picture 0 high and a card 48 high.
TEST(TabletGridList, WallpaperCardsFollowThePictureSize) {
    struct Case {
        double width, height;
        double cardHeight;
        pf::Rect picture;
    };
    const Case cases[] = {
        {1920, 1080, 204.375, {0, 0, 278, 156.375}},
        {0, 1080, 0, {}},
        {-5, 100, 0, {}},
        {278, 0, 48, {0, 0, 278, 0}},
    };
    Grid g(kKinds[0]);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const pf::Value e = g.entry(1, c.width, c.height);
        EXPECT_DOUBLE_EQ(BizhiIPadCell::cardHeight(e), c.cardHeight);
        auto card = BizhiIPadCell::initWithReuseIdentifier("cellIdentfier", e);
        EXPECT_EQ(card->webIv()->frame(), c.picture);
        // The name sits right under the picture, 28 high; date and size sit 28 lower, 12 high,
        // with size at x 168.
        EXPECT_EQ(card->nameLabel()->frame(), pf::Rect(10, c.picture.maxY(), 258, 28));
        EXPECT_EQ(card->dateLabel()->frame(), pf::Rect(10, c.picture.maxY() + 28, 100, 12));
        EXPECT_EQ(card->sizeLabel()->frame(), pf::Rect(168, c.picture.maxY() + 28, 100, 12));
    }
    // Sizes given as texts read the same.
    pf::Value texts = g.entry(2);
    // Width and height given as strings must give the same card height as numbers.
    texts["attachment"]["attachmentwidth"] = "1920";
    texts["attachment"]["attachmentheight"] = "1080";
    EXPECT_DOUBLE_EQ(BizhiIPadCell::cardHeight(texts), 204.375);
}

// Margins are looked up by type index. Card 1 starts at 36 (left margin) + 278 (card width) + 5
// (gap). Its picture address asks for width 556, twice the card width.
TEST(TabletGridList, WallpaperGridMarginsAndCardContents) {
    Grid g(kKinds[0]);
    g.serve({{1, 3}});
    g.open();
    ASSERT_TRUE(g.settle());
    auto list = std::dynamic_pointer_cast<QBIPadBizhiViewController>(g.list);
    auto& flow = *list->myFlowView();
    const double margins[] = {36, 36, 36, 36, 5, 5, 0, 0};
    for (int type = 0; type < 8; ++type) EXPECT_EQ(list->flowViewMargin(flow, type), margins[type]) << type;
    auto card = std::dynamic_pointer_cast<BizhiIPadCell>(g.card(1));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->frame().width(), 278);
    EXPECT_EQ(card->frame().x(), 36 + 278 + 5);
    EXPECT_EQ(card->webIv()->imageURL(), g.server.url("/pic?id=1") + "&width=556");
    EXPECT_EQ(card->nameLabel()->text(), "壁纸1");
    EXPECT_EQ(card->sizeLabel()->text(), "大小:" + QBUtil::calculateSize(2500000));
    EXPECT_EQ(card->dateLabel()->text(), "2014/01/01");
}

// For a datetime equal to now in milliseconds, dateText matches QBUtil::compareDate of the whole
// seconds. An older time is cut to the day, and a missing datetime gives at most 10 characters.
TEST(TabletGridList, DateTextKeepsTodayWholeAndCutsOtherDaysToTheDate) {
    tk::TestScene scene{{.tablet = true}};
    const double now = pf::Environment::current().now();
    pf::Value today = pf::Value::object();
    today["datetime"] = std::to_string(static_cast<long long>(now * 1000));
    const std::string whole = QBUtil::compareDate(static_cast<double>(static_cast<long long>(now)));
    EXPECT_EQ(QBIPadGridListController::dateText(today), whole);
    pf::Value old = pf::Value::object();
    old["datetime"] = "1388534400000";
    EXPECT_EQ(QBIPadGridListController::dateText(old), "2014/01/01");
    EXPECT_EQ(QBIPadGridListController::dateText(pf::Value()).size() <= 10, true);
}

// Vote margins for 7 types and cells 218 high. Each card holds one background view tagged 101 with
// four subviews: the picture (259x146, address asking for width 518), a two-line title and, at
// index 3, the participant count. After a refresh, card 0 shows only the new vote 50.
TEST(TabletGridList, VoteCardsAreBuiltAnewEachTimeTheyAreHandedOut) {
    Grid g(kKinds[1]);
    g.serve({{1, 3}});
    g.open();
    ASSERT_TRUE(g.settle());
    auto list = std::dynamic_pointer_cast<QBIPadVoteMainViewController>(g.list);
    auto& flow = *list->myFlowView();
    const double margins[] = {35, 38, 38, 35, 33, 33, 0};
    for (int type = 0; type < 7; ++type) EXPECT_EQ(list->flowViewMargin(flow, type), margins[type]) << type;
    EXPECT_EQ(list->flowViewHeightForCellAtIndexPath(flow, {0, 2}), 218);

    auto check = [&](const std::shared_ptr<WaterflowCell>& cell, const std::string& title, int joined) {
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->subviews().size(), 1u);
        auto background = cell->subviews()[0];
        EXPECT_EQ(background->tag(), 101);
        EXPECT_EQ(background->frame(), pf::Rect(0, 0, 259, 218));
        ASSERT_EQ(background->subviews().size(), 4u);
        auto picture = std::dynamic_pointer_cast<pf::ImageView>(background->subviews()[0]);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->frame(), pf::Rect(0, 0, 259, 146));
        EXPECT_TRUE(picture->imageURL().ends_with("&width=518"));
        auto titleLabel = std::dynamic_pointer_cast<pf::Label>(background->subviews()[1]);
        EXPECT_EQ(titleLabel->text(), title);
        EXPECT_EQ(titleLabel->numberOfLines(), 2);
        EXPECT_EQ(std::dynamic_pointer_cast<pf::Label>(background->subviews()[3])->text(),
                  std::to_string(joined) + "人参与");
    };
    check(g.card(0), "投票0", 0);
    check(g.card(1), "投票1", 1);

    // Reused for other votes, the cards keep nothing of the earlier ones.
    g.server.route(kKinds[1].path, g.listReply(50, 3));
    g.list->nivRefreshTableDidTriggerRefresh(0);
    ASSERT_TRUE(g.settle());
    check(g.card(0), "投票50", 50);
}

// Once the card's picture has arrived, a tap puts the detail panel on top of the screen with that
// entry and the card's picture, fading in over 0.5 seconds.
TEST(TabletGridList, AWallpaperTapFillsThePanelAndFadesItInOverTheEmbeddingScreen) {
    Grid g(kKinds[0]);
    g.serve({{1, 3}});
    g.open();
    ASSERT_TRUE(g.settle());
    auto list = std::dynamic_pointer_cast<QBIPadBizhiViewController>(g.list);
    auto card = std::dynamic_pointer_cast<BizhiIPadCell>(g.card(2));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(g.scene.runUntil([&] { return card->webIv()->image() != nullptr; }));
    ASSERT_TRUE(g.scene.ui.tap(card));
    auto panel = list->bizhiDetail();
    EXPECT_EQ(panel->view()->superview(), g.scene.screen().get());
    EXPECT_EQ(g.scene.screen()->subviews().back(), panel->view());
    EXPECT_EQ(panel->infoDictionary(), g.list->dataArray()[2]);
    EXPECT_EQ(panel->previewImage(), card->webIv()->image());
    EXPECT_EQ(panel->view()->alpha(), 1);
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*panel->view()), 0.5);
}

// Tapped while its picture is held, card 1 gives the panel no picture, id 101 and incomplete (odd
// n), and the web view loads the index page; the fade lasts 0.2 seconds.
TEST(TabletGridList, AVoteTapFillsThePanelWithTheCardPictureOnlyOnceItHasArrived) {
    Grid g(kKinds[1]);
    g.server.hold("/pic");
    g.serve({{1, 3}});
    g.open();
    ASSERT_TRUE(g.settle());
    auto list = std::dynamic_pointer_cast<QBIPadVoteMainViewController>(g.list);
    auto panel = list->voteDetail();

    ASSERT_TRUE(g.scene.ui.tap(g.card(1))); // its picture is still on its way
    EXPECT_EQ(panel->voteImage(), nullptr);
    EXPECT_EQ(panel->voteID(), 101);
    EXPECT_FALSE(panel->isComplete());
    EXPECT_EQ(panel->voteTitle(), "投票1");
    EXPECT_EQ(panel->voteDescription(), "说明1");
    EXPECT_EQ(panel->view()->superview(), g.scene.screen().get());
    EXPECT_EQ(panel->view()->alpha(), 1);
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*panel->view()), 0.2);
    EXPECT_TRUE(
        g.scene.runUntil([&] { return panel->myWebView()->request().url.ends_with("/votepage/index?voteid=101"); }));

    g.server.release("/pic");
    panel->closeButtonClick();
    // Lets the closing panel finish before the next tap.
    g.scene.advance(0.3);
    auto card = g.card(2);
    auto picture = std::dynamic_pointer_cast<pf::ImageView>(card->viewWithTag(101)->subviews()[0]);
    ASSERT_TRUE(g.scene.runUntil([&] { return picture->image() != nullptr; }));
    // Card 2 has n = 2, so isover is true: the panel is complete, gets the card's arrived picture
    // and loads the complete page for vote 102.
    ASSERT_TRUE(g.scene.ui.tap(card));
    EXPECT_EQ(panel->voteImage(), picture->image());
    EXPECT_TRUE(panel->isComplete());
    EXPECT_TRUE(panel->myWebView()->request().url.ends_with("/votepage/complete?voteid=102"));
}

} // namespace tablet_grid_list_test
