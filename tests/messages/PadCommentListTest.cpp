// The tablet list of received comments against a loopback server: its request, the failure
// view with its retry, the empty toast, the reload after a reply, and the composer laid over
// a cover on the key window with every way of closing it.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "forum/QBIPadLuntanDetailViewController.h"
#include "messages/MessageTableViewCell.h"
#include "messages/QBCommentListViewController_ipad.h"
#include "messages/QBHuiFuCommentController_ipad.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBRequesFailedView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pad_comment_list_test {

// kPath is the list request path; its page is chosen by the pageno query value. kReply is where
// the composer sends a reply, and it always succeeds.
constexpr const char* kPath = "/mivost/GetUnReadTopicComment";
constexpr const char* kReply = "/mivost/insertforumcomment";

// The page always succeeds and holds the given number of rows. Row i's user name is the tag, then
// "u", then i. For example, page("p2", 20) gives "p2u0" first, which the first test expects at
// index 20 after two pages.
std::string page(const std::string& tag, int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["topiccommentlist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value e = pf::Value::object();
        e["commentid"] = std::to_string(1000 + i);
        e["commentuserid"] = std::to_string(50 + i);
        e["commentusername"] = tag + "u" + std::to_string(i);
        e["remark"] = "comment";
        e["topicid"] = "300";
        e["datetime"] = "0";
        r["topiccommentlist"].push_back(e);
    }
    return pf::toJSON(r);
}

struct ServerFirst {
    tk::FakeServer server;
};

// The list is pushed above a blank root, so the scene can pop it. The constructor waits for page 1
// to load before any test starts.
struct Scene : ServerFirst, tk::TestScene {
    Scene() : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "k";
        WDUserManager::setLocalUserInfo(record);
        setPage("1", tk::Reply::jsonText(page("p1", 20)));
        setPage("2", tk::Reply::jsonText(page("p2", 20)));
        // Pages 1 and 2 hold 20 rows each. Any page without an entry gets an empty list that still
        // succeeds.
        server.route(kPath, [this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = pages.find(r.queryValue("pageno"));
            return it != pages.end() ? it->second : tk::Reply::jsonText(R"({"result":1000,"topiccommentlist":[]})");
        });
        server.route(kReply, tk::Reply::jsonText(R"({"result":"1000"})"));
        list = QBCommentListViewController_ipad::initWithNibName("QBCommentListViewController_ipad");
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(list, false);
        advance(0.001);
        settle();
    }
    // The routes read members of this scene: the server stops before they go.
    ~Scene() { server.stop(); }
    void setPage(const std::string& no, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(mutex);
        // insert_or_assign replaces an existing page. This lets a test turn page 3 from a failure
        // into five rows between the retry and the original request.
        pages.insert_or_assign(no, std::move(reply));
    }
    void settle() {
        // isRequesting covers the page load itself. An ASSERT here ends only this helper, not the
        // test.
        ASSERT_TRUE(runUntil([&] { return !list->isRequesting(); }));
        advance(0.001);
    }
    // These are the pageno values of the list requests, in the order the server saw them.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> asked;
        for (const auto& r : server.requests()) {
            if (r.path == kPath) asked.push_back(r.queryValue("pageno"));
        }
        return asked;
    }
    bool dragToEnd() {
        auto& table = *list->tableView();
        // The drag is the content height minus the visible height, plus 30. That carries it 30
        // points past the last row.
        return ui.drag(table, {0, table.contentSize().height - table.frame().height() + 30});
    }
    std::shared_ptr<CustomAlertView> toast(const std::string& text) const {
        // This finds the CustomAlertView that encloses the view showing the given text.
        return tk::UIDriver::enclosing<CustomAlertView>(ui.findText(text));
    }
    bool tapReply(int row) {
        // The cast fails for a row that has no MessageTableViewCell, and tapReply then returns
        // false without tapping.
        auto cell = std::dynamic_pointer_cast<MessageTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, row}));
        return cell && ui.tap(cell->HuifuBtn());
    }
    std::shared_ptr<QBCommentListViewController_ipad> list;
    std::shared_ptr<pf::NavigationController> nav;
    std::map<std::string, tk::Reply> pages;
    std::mutex mutex;
};

// Pages hold 20 rows, so one drag to the end asks for page 2 and doubles the rows to 40. Page 2's
// first row lands at index 20.
TEST(PadCommentList, PagesOfTwentyInA500PointTable) {
    Scene s;
    EXPECT_EQ(s.server.requests().front().target,
              "/mivost/GetUnReadTopicComment?currentuserid=7&pkey=k&pagesize=20&pageno=1");
    EXPECT_EQ(s.list->tableView()->frame(), pf::Rect(0, 64, 500, 704));
    EXPECT_EQ(s.list->dataList().size(), 20u);
    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    EXPECT_EQ(s.list->dataList().size(), 40u);
    EXPECT_EQ(pf::textAt(s.list->dictArray()[20], "commentusername"), "p2u0");
}

TEST(PadCommentList, RefusalsAndFailuresShowTheFailureViewWhoseRetryAsksTheSamePage) {
    // A refused result (1010) and a closed connection must behave alike. Each covers the toast,
    // the failure view and keeping the 40 rows already loaded.
    for (const tk::Reply& reply : {tk::Reply::jsonText(R"({"result":1010})"), tk::Reply::close()}) {
        Scene s;
        ASSERT_TRUE(s.dragToEnd());
        s.settle();
        s.setPage("3", reply);
        ASSERT_TRUE(s.dragToEnd());
        s.settle();
        auto toast = s.toast("网络连接失败");
        ASSERT_NE(toast, nullptr);
        // The toast is 60 high at y 354 and spans the list's full width.
        EXPECT_EQ(toast->frame(), pf::Rect(0, 354, s.list->view()->frame().width(), 60));
        ASSERT_FALSE(s.list->failedView()->isHidden());
        EXPECT_EQ(s.list->dataList().size(), 40u);
        s.setPage("3", tk::Reply::jsonText(page("p3", 5)));
        // Calling the retry block directly must ask for page 3 again, not page 1. The expected
        // request sequence is 1, 2, 3, 3, which leaves 45 rows and hides the failure view.
        s.list->failedView()->refreshButtonBlock()();
        s.settle();
        EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2", "3", "3"}));
        EXPECT_EQ(s.list->dataList().size(), 45u);
        EXPECT_TRUE(s.list->failedView()->isHidden());
    }
}

// When page 1 fails on a pull-to-refresh, the table must stop reporting loading, for both kinds of
// failure.
TEST(PadCommentList, AFailedPullEndsTheRefresh) {
    for (const tk::Reply& reply : {tk::Reply::jsonText(R"({"result":1010})"), tk::Reply::close()}) {
        Scene s;
        s.setPage("1", reply);
        s.list->nivRefreshTableDidTriggerRefresh(0);
        s.settle();
        EXPECT_FALSE(s.list->nivRefreshTableDataSourceIsLoading(*s.list->tableView()));
        EXPECT_NE(s.toast("网络连接失败"), nullptr);
    }
}

// An empty first page shows the no-data toast and the empty-state view, and leaves no rows.
TEST(PadCommentList, EmptyPageToastsNoData) {
    Scene s;
    s.setPage("1", tk::Reply::jsonText(R"({"result":1000,"topiccommentlist":[]})"));
    s.list->nivRefreshTableDidTriggerRefresh(0);
    s.settle();
    EXPECT_NE(s.toast("没有数据"), nullptr);
    EXPECT_FALSE(s.list->uncommentView()->isHidden());
    EXPECT_TRUE(s.list->dataList().empty());
}

TEST(PadCommentList, AReplyAfterFurtherPagesReadsPageOneAgainInPlaceOfTheRows) {
    Scene s;
    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    ASSERT_EQ(s.list->dataList().size(), 40u);
    s.setPage("1", tk::Reply::jsonText(page("new", 20)));
    // postSuccess stands in for a sent reply. It must ask for page 1 again and replace all 40 rows
    // with page 1's 20, not append to them.
    s.list->postSuccess();
    s.settle();
    EXPECT_EQ(s.pagesAsked().back(), "1");
    ASSERT_EQ(s.list->dataList().size(), 20u);
    EXPECT_EQ(s.list->dataList()[0].commentusername, "newu0");
}

TEST(PadCommentList, ARefreshWhileAPageLoadsWaitsForItThenReadsPageOne) {
    Scene s;
    // Holding the path keeps the page 2 request unanswered. The refresh from postSuccess and the
    // second drag then happen while that request is in flight.
    s.server.hold(kPath);
    ASSERT_TRUE(s.dragToEnd());
    ASSERT_TRUE(s.runUntil([&] { return s.pagesAsked().size() == 2; }));
    s.list->postSuccess();
    ASSERT_TRUE(s.dragToEnd());
    s.advance(0.5);
    // Half a second into the hold, no further page has been asked for.
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2"}));
    s.server.release(kPath);
    ASSERT_TRUE(s.runUntil([&] { return s.pagesAsked().size() == 3 && !s.list->isRequesting(); }));
    s.advance(0.01);
    // Once page 2 is released, exactly one page 1 request follows. The end state is page 1's 20
    // rows with ismoredata false.
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(s.list->dataList().size(), 20u);
    EXPECT_FALSE(s.list->ismoredata());
}

// The same scene opens the composer three times, once for each way of closing it. The cover fills
// the 1024 by 768 window at alpha 0.5. The 450-wide panel sits against the right edge at x 574,
// which is 1024 minus 450.
TEST(PadCommentList, ComposerOverTheCoverClosesByCoverOrCloseButtonAndAfterAReply) {
    Scene s;
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(s.tapReply(2));
        auto cover = s.list->coverView();
        auto composer = s.list->huifuVC();
        ASSERT_NE(cover, nullptr);
        ASSERT_NE(composer, nullptr);
        auto panel = composer->view();
        EXPECT_EQ(cover->frame(), pf::Rect(0, 0, 1024, 768));
        EXPECT_DOUBLE_EQ(cover->alpha(), 0.5);
        EXPECT_EQ(cover->superview(), s.window.get());
        EXPECT_EQ(panel->superview(), s.window.get());
        EXPECT_EQ(panel->frame(), pf::Rect(574, 0, 450, 768));
        EXPECT_EQ(composer->messageInfo().commentusername, "p1u2");
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*panel), 0.2);
        // 0.25 s lets the 0.2 s opening animation finish before the close.
        s.advance(0.25);
        if (way == 0) {
            // The point (100, 300) lies on the cover and outside the panel, which starts at x 574.
            s.ui.tapAt({100, 300});
        } else if (way == 1) {
            ASSERT_TRUE(s.ui.tapName("closeButton"));
        } else {
            composer->contentTextView()->setText("好");
            ASSERT_TRUE(s.ui.tapName("sendButton"));
            // A sent reply reloads page 1. The cover is still on the window right after that
            // reload and only fades within the next half second.
            ASSERT_TRUE(s.runUntil([&] { return s.pagesAsked().size() >= 2; }));
            s.settle();
            EXPECT_EQ(cover->superview(), s.window.get());
            s.advance(0.5);
        }
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*cover), 0.2);
        s.advance(0.25);
        EXPECT_EQ(cover->superview(), nullptr);
        EXPECT_EQ(panel->superview(), nullptr);
    }
}

TEST(PadCommentList, ARowOpensItsTopicPanelOverTheCoverClosedByCoverOrPanel) {
    Scene s;
    s.server.route("/mivost/forumcomment", tk::Reply::jsonText(R"({"result":"1000","commentlist":[]})"));
    s.setPage("1", tk::Reply::jsonText(page("new", 5)));
    s.list->nivRefreshTableDidTriggerRefresh(0);
    s.settle();
    for (bool byCover : {true, false}) {
        SCOPED_TRACE(byCover);
        ASSERT_TRUE(s.ui.tapRow(*s.list->tableView(), {0, 3}));
        auto cover = s.list->coverView();
        auto detail = s.list->detailVC();
        ASSERT_NE(cover, nullptr);
        ASSERT_NE(detail, nullptr);
        auto panel = detail->view();
        EXPECT_EQ(cover->superview(), s.window.get());
        EXPECT_EQ(panel->superview(), s.window.get());
        EXPECT_EQ(pf::textAt(detail->dataDictionary(), "commentusername"), "newu3");
        EXPECT_EQ(detail->type(), 0);
        EXPECT_DOUBLE_EQ(panel->alpha(), 1);
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*panel), 0.2);
        s.advance(0.25);
        if (byCover) {
            s.ui.tapAt({100, 300});
        } else {
            detail->closeButtonClick();
        }
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*cover), 0.2);
        s.advance(0.25);
        EXPECT_EQ(cover->superview(), nullptr);
        EXPECT_EQ(panel->superview(), nullptr);
        // Before the next round, this waits until the server has seen at least three requests.
        ASSERT_TRUE(s.runUntil([&] { return s.server.requests().size() >= 3; }));
    }
}

// A close that is still pending after a send must not act on a composer opened later. It must also
// leave the cover alone once the list itself has been popped and released.
TEST(PadCommentList, ADelayedCloseReachesNeitherANewComposerNorAGoneList) {
    Scene s;
    ASSERT_TRUE(s.tapReply(0));
    s.list->huifuVC()->contentTextView()->setText("好");
    ASSERT_TRUE(s.ui.tapName("sendButton"));
    ASSERT_TRUE(s.runUntil([&] { return s.pagesAsked().size() >= 2; }));
    s.settle();
    // Closed by hand before its own close fires, then opened again.
    s.ui.tapAt({100, 300});
    s.advance(0.25);
    ASSERT_TRUE(s.tapReply(1));
    auto cover = s.list->coverView();
    s.advance(0.5);
    // Half a second after reopening, the new cover is still on the window at full alpha 0.5. The
    // earlier composer's pending close has not reached it.
    EXPECT_EQ(cover->superview(), s.window.get());
    EXPECT_DOUBLE_EQ(cover->alpha(), 0.5);

    // The list leaves while a composer's close is still waiting.
    s.list->huifuVC()->contentTextView()->setText("好");
    auto composer = s.list->huifuVC();
    ASSERT_TRUE(s.ui.tapName("sendButton"));
    ASSERT_TRUE(s.runUntil([&] { return !composer->isSending(); }));
    s.advance(0.01);
    ASSERT_TRUE(s.runUntil([&] { return !s.list->isRequesting(); }));
    s.nav->popViewControllerAnimated(false);
    // Dropping the scene's reference while a close is still due checks that the close reaches a
    // list that is gone. The cover is expected to stay on the window.
    s.list.reset();
    s.advance(1);
    EXPECT_EQ(cover->superview(), s.window.get());
}

} // namespace pad_comment_list_test
