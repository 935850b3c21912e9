// The phone list of received comments against a loopback server: its request and pages, one
// request at a time, toasts and the empty banner, and what a row and its reply button open.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "forum/QBLunTanDetailViewController.h"
#include "messages/CommentListViewController.h"
#include "messages/MessageTableViewCell.h"
#include "messages/UserPostViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBNavgationbar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace comment_list_test {

constexpr const char* kPath = "/mivost/GetUnReadTopicComment";

pf::Value entry(const std::string& tag, int i) {
    pf::Value e = pf::Value::object();
    e["commentid"] = std::to_string(1000 + i);
    e["commentuserid"] = std::to_string(50 + i);
    e["commentusername"] = tag + "u" + std::to_string(i);
    e["remark"] = "comment " + std::to_string(i);
    e["topicid"] = std::to_string(300 + i);
    e["topictitle"] = "title";
    e["topiccontent"] = "content";
    e["datetime"] = "0";
    return e;
}

std::string page(const std::string& tag, int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["topiccommentlist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) r["topiccommentlist"].push_back(entry(tag, i));
    return pf::toJSON(r);
}

struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    Scene() : tk::TestScene({.serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "k&=";
        WDUserManager::setLocalUserInfo(record);
        setPage("1", tk::Reply::jsonText(page("p1", 10)));
        setPage("2", tk::Reply::jsonText(page("p2", 10)));
        server.route(kPath, [this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = pages.find(r.queryValue("pageno"));
            return it != pages.end() ? it->second : tk::Reply::jsonText(R"({"result":1000,"topiccommentlist":[]})");
        });
    }
    // The routes read members of this scene: the server stops before they go.
    ~Scene() { server.stop(); }
    void setPage(const std::string& no, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(mutex);
        pages.insert_or_assign(no, std::move(reply));
    }
    void open() {
        list = CommentListViewController::initWithNibName("CommentListViewController");
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(list, false);
        advance(0.001);
        settle();
    }
    void settle() {
        ASSERT_TRUE(runUntil([&] { return !list->isRequesting(); }));
        advance(0.001);
    }
    void refresh() {
        list->nivRefreshTableDidTriggerRefresh(0);
        settle();
    }
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> asked;
        for (const auto& r : server.requests()) {
            if (r.path == kPath) asked.push_back(r.queryValue("pageno"));
        }
        return asked;
    }
    bool dragToEnd() {
        auto& table = *list->table();
        return ui.drag(table, {0, table.contentSize().height - table.frame().height() + 30});
    }
    std::shared_ptr<CustomAlertView> toast(const std::string& text) const {
        return tk::UIDriver::enclosing<CustomAlertView>(ui.findText(text));
    }
    std::shared_ptr<CommentListViewController> list;
    std::shared_ptr<pf::NavigationController> nav;
    std::map<std::string, tk::Reply> pages;
    std::mutex mutex;
};

TEST(CommentList, PagesOfTenOneRequestAtATimeAndAnEmptyFurtherPageKeepsTheRows) {
    Scene s;
    s.open();
    EXPECT_EQ(s.server.requests().front().target,
              "/mivost/GetUnReadTopicComment?currentuserid=7&pkey=k%26%3D&pagesize=10&pageno=1");
    ASSERT_EQ(s.list->dataList().size(), 10u);
    EXPECT_EQ(s.list->table()->frame(), pf::Rect(0, s.list->bar()->frame().height(), 320, 568 - 60));
    EXPECT_NE(s.ui.findText("所有评论"), nullptr);

    s.server.hold(kPath);
    ASSERT_TRUE(s.dragToEnd());
    ASSERT_TRUE(s.runUntil([&] { return s.pagesAsked().size() == 2; }));
    ASSERT_TRUE(s.dragToEnd());
    s.advance(0.5);
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2"}));
    s.server.release(kPath);
    s.settle();
    ASSERT_EQ(s.list->dataList().size(), 20u);
    EXPECT_EQ(s.list->dataList()[10].commentusername, "p2u0");
    EXPECT_EQ(s.list->dataArray()[10], entry("p2", 0));

    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    auto toast = s.toast("没有更多数据了");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->frame(), pf::Rect(0, 568 - 43, 320, 40));
    EXPECT_EQ(s.list->dataList().size(), 20u);
    EXPECT_TRUE(s.list->uncommentView()->isHidden());
    s.advance(3);
    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2", "3", "4"}));

    s.setPage("1", tk::Reply::jsonText(page("new", 3)));
    s.refresh();
    ASSERT_EQ(s.list->dataList().size(), 3u);
    EXPECT_EQ(s.list->dataList()[0].commentusername, "newu0");
    EXPECT_EQ(s.pagesAsked().back(), "1");
}

TEST(CommentList, RefusalsAndFailuresToastEndThePullAndKeepTheRows) {
    for (const tk::Reply& reply :
         {tk::Reply::jsonText(R"({"result":1010})"), tk::Reply::jsonText("[1]"), tk::Reply::close()}) {
        Scene s;
        s.open();
        s.setPage("1", reply);
        s.refresh();
        auto toast = s.toast("网络无法连接!");
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->frame(), pf::Rect(0, 55, 320, 46));
        EXPECT_EQ(s.list->dataList().size(), 10u);
        EXPECT_FALSE(s.list->nivRefreshTableDataSourceIsLoading(*s.list->table()));
    }
}

TEST(CommentList, EmptyFirstPageShowsTheBannerUntilAPageWithEntries) {
    Scene s;
    s.setPage("1", tk::Reply::jsonText(R"({"result":1000,"topiccommentlist":[]})"));
    s.open();
    EXPECT_FALSE(s.list->uncommentView()->isHidden());
    EXPECT_NE(s.ui.findText("您还未收到任何评论"), nullptr);
    EXPECT_NE(s.toast("没有更多数据了"), nullptr);
    EXPECT_EQ(s.list->table()->numberOfRowsInSection(0), 0);
    s.setPage("1", tk::Reply::jsonText(page("p1", 2)));
    s.refresh();
    EXPECT_TRUE(s.list->uncommentView()->isHidden());
    EXPECT_EQ(s.list->table()->numberOfRowsInSection(0), 2);
}

TEST(CommentList, AfterAPullARowAndItsReplyButtonOpenTheEntryShownThere) {
    Scene s;
    s.open();
    s.setPage("1", tk::Reply::jsonText(page("new", 4)));
    s.refresh();
    ASSERT_TRUE(s.ui.tapRow(*s.list->table(), {0, 1}));
    s.advance(1);
    auto detail = std::dynamic_pointer_cast<QBLunTanDetailViewController>(s.nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->type(), 1);
    EXPECT_EQ(detail->infoDictionary(), entry("new", 1));
    s.nav->popViewControllerAnimated(false);
    s.advance(1);

    auto cell = std::dynamic_pointer_cast<MessageTableViewCell>(s.list->table()->cellForRowAtIndexPath({0, 2}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(s.ui.tap(cell->HuifuBtn()));
    s.advance(1);
    auto composer = std::dynamic_pointer_cast<UserPostViewController>(s.nav->topViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->type(), 1);
    EXPECT_EQ(composer->dic(), entry("new", 2));
}

} // namespace comment_list_test
