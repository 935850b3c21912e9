/*
 * Tests the phone column video list against a fake server. Each test fills Scene::pages with JSON
 * pages keyed by page number, opens the list inside a navigation controller, then scrolls,
 * refreshes or taps. It then checks the requests the server recorded and the rows, labels and
 * views that result. Scene routes the list endpoint at construction, and serve() reinstalls that
 * route after a test has swapped in a failing reply. settle() is the shared wait: a total number
 * of requests, then the list no longer requesting, then a short clock advance so pending UI
 * updates land.
 */
#include "content/phone/ColumnViewController.h"
#include "content/phone/QBNewsDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/QBLoadingView.h"
#include "widgets/XXNavigationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace column_list_test {

// Builds one video as JSON text, with every number written as a string. spvid is id + 100, so
// entry(2, 0, 100) gives contentsid "2", attachmentwidth "0" and spvid "102". attachmentimgurl is
// always empty.
std::string entry(int id, int width, int height) {
    return R"({"contentsid":")" + std::to_string(id) + R"(","contentstitle":"视频)" + std::to_string(id) +
           R"(","videositeurl":"http://v.example/)" + std::to_string(id) +
           R"(.m3u8","attachmentimgurl":"","attachmentwidth":")" + std::to_string(width) +
           R"(","attachmentheight":")" + std::to_string(height) + R"(","spvid":")" + std::to_string(id + 100) +
           R"("})";
}

std::string page(const std::vector<std::string>& entries) {
    std::string list;
    for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
    return R"({"result":"1000","themetitle":"程派专题","themecontent":"程砚秋先生的代表剧目","themevideolist":[)" +
           list + "]}";
}

struct Scene : tk::TestScene {
    explicit Scene(tk::FakeServer& fake) : tk::TestScene({.serverHost = fake.host()}), server(fake) { serve(); }
    // The pages by number, from now on.
    void serve() {
        // The pages map is read on every request, so pages added after construction are served. An
        // unknown page number gets an empty page, which the tests use as the end of the list.
        server.route("/mivost/GetSpecialThemeVideoList", [this](const tk::RecordedRequest& r) {
            const std::string pageNo = r.queryValue("pageno");
            return tk::Reply::jsonText(pages.count(pageNo) ? pages[pageNo] : page({}));
        });
    }
    // With wait false, open only waits for the first request to arrive; this is for tests that
    // hold the reply.
    void open(bool wait = true) {
        list = ColumnViewController::create();
        // The "&x=1" inside spid checks that the value is escaped into a single query parameter.
        list->setDic(pf::Value::parse(R"({"spid":"12&x=1","title":"程派"})"));
        nav = XXNavigationController::create(list);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        if (wait) settle(1);
        else ASSERT_TRUE(server.waitForRequests(1));
    }
    // requests is the running total the server has seen since the scene began, not the count for
    // this step, which is why the tests pass 2, 3 and 4 in turn.
    void settle(size_t requests) {
        ASSERT_TRUE(server.waitForRequests(requests));
        ASSERT_TRUE(runUntil([&] { return !list->isRequesting(); }));
        advance(0.1);
    }
    // The count includes the theme row, so a page of three videos gives 4.
    int rows() { return list->tableViewNumberOfRowsInSection(*list->tabView(), 0); }
    double height(int row) { return list->tableViewHeightForRowAtIndexPath(*list->tabView(), {0, row}); }
    // Calls the end-of-drag delegate directly instead of making a gesture. reloadData runs first
    // so contentSize matches the current rows. The max keeps the offset positive when content is
    // shorter than the frame: content 300 and frame 600 give -290, which becomes 1.
    void dragPastEnd() {
        auto& table = *list->tabView();
        table.reloadData();
        const double bottom = std::max(1.0, table.contentSize().height - table.frame().height() + 10);
        table.setContentOffset({0, bottom});
        list->scrollViewDidEndDragging(table, false);
    }
    // A finger drags the list past its end and lets go.
    bool pullPastEnd() {
        auto& table = *list->tabView();
        // Lays out first so that contentSize and frame are current before the drag target is
        // computed.
        window->layoutIfNeeded();
        const double bottom = std::max(1.0, table.contentSize().height - table.frame().height() + 10);
        return ui.drag(table, {0, bottom});
    }
    std::vector<int> videoIDs() const {
        std::vector<int> ids;
        for (const auto& v : list->VideoArray()) ids.push_back(v.videoID);
        return ids;
    }
    tk::FakeServer& server;
    std::map<std::string, std::string> pages;
    std::shared_ptr<ColumnViewController> list;
    std::shared_ptr<XXNavigationController> nav;
};

// row 0 is the theme row, so three videos give four rows.
TEST(ColumnList, FirstPageShowsTheThemeRowAndOneRowPerVideo) {
    tk::FakeServer server;
    Scene s(server);
    s.pages["1"] = page({entry(1, 500, 281), entry(2, 0, 100), entry(3, 500, 500)});
    s.open();
    const auto req = server.lastRequest();
    EXPECT_EQ(req.queryValue("spid"), "12&x=1");
    EXPECT_EQ(req.queryValue("pagesize"), "100");
    EXPECT_EQ(req.queryValue("pageno"), "1");
    EXPECT_EQ(req.queryValue("width"), "500");
    EXPECT_EQ(req.queryRaw.size(), 4u); // the escaped spid adds no parameter
    EXPECT_EQ(s.rows(), 4);
    // Row 1 is a 500x281 video and row 2 has width 0; the test pins their heights at 223 and 70.
    EXPECT_EQ(s.height(1), 223);
    EXPECT_EQ(s.height(2), 70);
    EXPECT_EQ(s.list->themetitleLabel()->text(), "程派专题");
    EXPECT_EQ(s.list->themecontent(), "程砚秋先生的代表剧目");
    EXPECT_NE(s.ui.findText("视频2"), nullptr);
    EXPECT_TRUE(s.list->waitingView()->isHidden());
}

TEST(ColumnList, FurtherPagesAppendAndRefreshStartsAgain) {
    tk::FakeServer server;
    Scene s(server);
    s.pages["1"] = page({entry(1, 500, 281)});
    s.pages["2"] = page({entry(4, 500, 281), entry(5, 500, 281)});
    s.open();
    s.dragPastEnd();
    EXPECT_FALSE(s.list->waitingView()->isHidden());
    // Request 2 is page 2. Its two videos follow video 1, and the theme row brings the total to
    // four rows.
    s.settle(2);
    EXPECT_EQ(s.rows(), 4);
    EXPECT_EQ(s.list->VideoArray().back().videoID, 5);
    s.dragPastEnd();
    // Page 3 is empty, so the list shows the no-more-content text, and pageno stays at 3.
    s.settle(3);
    EXPECT_NE(s.ui.findText("没有更多内容了"), nullptr);
    EXPECT_EQ(s.list->pageno(), 3);

    // The refresh starts again from page 1 and replaces the rows: the theme row plus video 1.
    s.list->nivRefreshTableDidTriggerRefresh(0);
    EXPECT_TRUE(s.list->isLoading());
    s.settle(4);
    EXPECT_EQ(server.lastRequest().queryValue("pageno"), "1");
    EXPECT_EQ(s.rows(), 2);
    EXPECT_FALSE(s.list->isLoading());
}

TEST(ColumnList, RefusedOrFailedRepliesEndTheRefreshAndSayTheNetworkFailed) {
    // Covers a refusal result code and a dropped connection alike.
    const tk::Reply replies[] = {tk::Reply::jsonText(R"({"result":"1011"})"), tk::Reply::close()};
    for (const auto& reply : replies) {
        tk::FakeServer server;
        Scene s(server);
        s.pages["1"] = page({entry(1, 500, 281)});
        s.open();
        // Rerouted only after open so that the first page still loads. The refresh then fails, and
        // the rows already shown must stay.
        server.route("/mivost/GetSpecialThemeVideoList", reply);
        s.list->nivRefreshTableDidTriggerRefresh(0);
        ASSERT_TRUE(s.runUntil([&] { return !s.list->isLoading(); }));
        s.advance(0.1);
        EXPECT_TRUE(s.list->waitingView()->isHidden());
        EXPECT_NE(s.ui.findText("网络连接失败"), nullptr);
        EXPECT_EQ(s.rows(), 2); // rows kept
    }
}

// A failed page 2 does not count as loaded, so the next drag asks for page 2 again instead of page
// 3.
TEST(ColumnList, AFurtherPageThatFailsIsAskedForAgainByTheNextDrag) {
    const tk::Reply replies[] = {tk::Reply::jsonText(R"({"result":"1011"})"), tk::Reply::close()};
    for (const auto& reply : replies) {
        tk::FakeServer server;
        Scene s(server);
        s.pages["1"] = page({entry(1, 500, 281)});
        s.pages["2"] = page({entry(4, 500, 281), entry(5, 500, 281)});
        s.open();
        server.route("/mivost/GetSpecialThemeVideoList", reply);
        ASSERT_TRUE(s.pullPastEnd());
        s.settle(2);
        EXPECT_NE(s.ui.findText("网络连接失败"), nullptr);
        EXPECT_EQ(s.rows(), 2);

        // Puts the normal pages route back for the second drag.
        s.serve();
        ASSERT_TRUE(s.pullPastEnd());
        s.settle(3);
        EXPECT_EQ(server.lastRequest().queryValue("pageno"), "2");
        EXPECT_EQ(s.videoIDs(), (std::vector<int>{1, 4, 5}));
    }
}

TEST(ColumnList, ARefreshAnsweredAfterAFurtherPageReplacesTheList) {
    tk::FakeServer server;
    Scene s(server);
    s.pages["1"] = page({entry(1, 500, 281), entry(2, 500, 281)});
    s.pages["2"] = page({entry(4, 500, 281)});
    s.open();
    server.delay("/mivost/GetSpecialThemeVideoList", 2);
    ASSERT_TRUE(s.ui.drag(*s.list->tabView(), {0, -80})); // pulled down: the refresh
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_TRUE(s.list->isLoading());
    server.delay("/mivost/GetSpecialThemeVideoList", 0);
    ASSERT_TRUE(s.pullPastEnd());
    ASSERT_TRUE(server.waitForRequests(3));
    EXPECT_EQ(server.lastRequest().queryValue("pageno"), "2");
    // Page 2 lands first: videos 1, 2 and 4.
    ASSERT_TRUE(s.runUntil([&] { return s.videoIDs().size() == 3; })); // the further page, first
    s.advance(3);
    ASSERT_TRUE(s.runUntil([&] { return !s.list->isRequesting(); }));
    s.advance(0.1);
    // The late page 1 reply replaces the list rather than adding to it, so the videos are 1 and 2
    // again, plus the theme row.
    EXPECT_EQ(s.videoIDs(), (std::vector<int>{1, 2})); // each refreshed video once
    EXPECT_EQ(s.rows(), 3);
}

TEST(ColumnList, TappingAVideoPostsIsCenterAndOpensItsVideo) {
    tk::FakeServer server;
    Scene s(server);
    s.pages["1"] = page({entry(1, 500, 281), entry(2, 500, 281)});
    s.open();
    std::vector<std::string> posted;
    // Any shared object serves as the observer token; it stays alive for the whole test.
    auto observer = std::make_shared<int>(0);
    pf::NotificationCenter::defaultCenter().addObserver(
        observer, AppDelegate::kIsCenterNotification,
        [&](const pf::Notification& n) { posted.push_back(pf::textAt(n.userInfo, "iscenter")); });
    // Row 2 is the second video, because row 0 is the theme.
    ASSERT_TRUE(s.ui.tapRow(*s.list->tabView(), {0, 2}));
    s.advance(1);
    EXPECT_EQ(posted, std::vector<std::string>{"YES"});
    auto detail = std::dynamic_pointer_cast<QBNewsDetailViewController>(s.nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isvideo());
    EXPECT_EQ(detail->itemID(), 2);
    EXPECT_EQ(detail->shareTitle(), "视频2");
}

TEST(ColumnList, ARequestRunningWhenTheScreenGoesIsCancelled) {
    tk::FakeServer server;
    Scene s(server);
    server.hold("/mivost/GetSpecialThemeVideoList");
    s.open(false);
    EXPECT_TRUE(s.list->isRequesting());
    std::weak_ptr<ColumnViewController> gone = s.list;
    // All strong references go away while the request is still running. The test checks that the
    // controller is freed, and the late reply then arrives with no controller left.
    s.window->setRootViewController(pf::ViewController::create());
    s.list.reset();
    s.nav.reset();
    s.advance(1);
    EXPECT_TRUE(gone.expired());
    server.release("/mivost/GetSpecialThemeVideoList");
    s.advance(1);
}

} // namespace column_list_test
