// The list of conversations with unread letters against a loopback server: its request and
// pages, toasts and the empty banner, opening a conversation on each device and what the
// list tells the shell.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "messages/SiXinTableViewCell.h"
#include "messages/SiXinViewController.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpEngine.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBNavgationbar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace conversation_list_test {

// Path of the unread-list request: the fake server routes it to the page table and pagesAsked
// filters the recorded requests by it.
constexpr const char* kPath = "/mivost/GetUnReadLetterList";

// Builds one JSON page of rows letters, all addressed to user 7, the user Scene logs in as. Names
// are "p<page>u<row>", so a test can tell which page a row came from: page(2, 20) starts with
// "p2u0". unreadlettercount is the row index, and result is 1000 in every page, the value the
// refusal test replaces with 1010.
std::string page(int pageNo, int rows, const std::string& avatarHost = "") {
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["letterlist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value l = pf::Value::object();
        l["senduserid"] = 100 + i;
        l["besenduserid"] = 7;
        l["singername"] = "p" + std::to_string(pageNo) + "u" + std::to_string(i);
        l["msgtext"] = "letter";
        l["createtime"] = "0";
        l["unreadlettercount"] = i;
        // Each row gets its own query so avatars have distinct URLs, yet the server's "/face.png"
        // route answers all of them with the same image.
        if (!avatarHost.empty()) l["singerimgurl"] = "http://" + avatarHost + "/face.png?u=" + std::to_string(i);
        r["letterlist"].push_back(l);
    }
    return pf::toJSON(r);
}

// Listed as the first base so the server is built before tk::TestScene, whose constructor already
// reads server.host(); bases are initialised in declaration order.
struct ServerFirst {
    tk::FakeServer server;
};

// Logs in as sid 7 with pkey "k" and gives pages 1 and 2 twenty rows each. Any other page number
// gets an empty letterlist, which is what the paging test reaches with pages 3 and 4.
struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool tablet = false) : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "k";
        // Must come before any request: the first request's target carries currentuserid=7 and
        // pkey=k from this record.
        WDUserManager::setLocalUserInfo(record);
        setPage("1", tk::Reply::jsonText(page(1, 20)));
        setPage("2", tk::Reply::jsonText(page(2, 20)));
        // The handler reads pages under the same mutex setPage takes, so a test may swap a page's
        // reply while the server is answering.
        server.route(kPath, [this](const tk::RecordedRequest& r) {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = pages.find(r.queryValue("pageno"));
            return it != pages.end() ? it->second : tk::Reply::jsonText(R"({"result":1000,"letterlist":[]})");
        });
        // Records every "iscenter" value posted, in order; token is the key the observer is
        // registered under.
        pf::NotificationCenter::defaultCenter().addObserver(token, "iscenter", [this](const pf::Notification& n) {
            said.push_back(pf::textAt(n.userInfo, "iscenter"));
        });
    }
    // insert_or_assign replaces an earlier reply for the same page, so a test can open with the
    // normal page 1, then swap it and refresh.
    void setPage(const std::string& no, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(mutex);
        pages.insert_or_assign(no, std::move(reply));
    }
    // The list goes on top of a blank root controller, so going back has somewhere to return to.
    // The 1 ms advance lets the push start the first request; wait then blocks until that request
    // ends.
    void open(bool wait = true) {
        list = SiXinViewController::create();
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(list, false);
        advance(0.001);
        if (wait) settle();
    }
    void settle() {
        // A fatal failure here returns only from settle, not from the calling test, which keeps
        // running after it.
        ASSERT_TRUE(runUntil([&] { return !list->isRequesting(); }));
        advance(0.001);
    }
    // The pageno of each list request in arrival order; avatar downloads are left out because they
    // use another path.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> asked;
        for (const auto& r : server.requests()) {
            if (r.path == kPath) asked.push_back(r.queryValue("pageno"));
        }
        return asked;
    }
    bool dragToEnd() {
        auto& table = *list->table();
        // Drags 30 points past the end of the content (content height minus visible height, plus
        // 30), enough to ask for the next page.
        return ui.drag(table, {0, table.contentSize().height - table.frame().height() + 30});
    }
    // The shown toast with the text, or null.
    std::shared_ptr<CustomAlertView> toast(const std::string& text) const {
        return tk::UIDriver::enclosing<CustomAlertView>(ui.findText(text));
    }
    // The list controller under test; open replaces it.
    std::shared_ptr<SiXinViewController> list;
    std::shared_ptr<pf::NavigationController> nav;
    // Reply per page number; guarded by mutex.
    std::map<std::string, tk::Reply> pages;
    std::mutex mutex;
    std::vector<std::string> said;
    std::shared_ptr<int> token = std::make_shared<int>(0);
};


// Covers the first request's exact query, the table filling the screen below the bar, and the
// banner staying hidden while rows exist.
TEST(ConversationList, PagesComeOneRequestAtATimeAndAnEmptyNextPageIsKept) {
    Scene s;
    s.open();
    const auto first = s.server.requests().front();
    EXPECT_EQ(first.target, "/mivost/GetUnReadLetterList?currentuserid=7&pkey=k&pagesize=20&pageno=1");
    ASSERT_EQ(s.list->dataList().size(), 20u);
    EXPECT_EQ(s.list->table()->frame(), pf::Rect(0, s.list->bar()->frame().height(), 320, 568 - 60));
    EXPECT_TRUE(s.list->unsixinView()->isHidden());

    // While held, the server keeps list requests unanswered, so the second drag below lands while
    // page 2 is still in flight and must not ask again.
    s.server.hold(kPath);
    ASSERT_TRUE(s.dragToEnd());
    ASSERT_TRUE(s.runUntil([&] { return s.pagesAsked().size() == 2; }));
    ASSERT_TRUE(s.dragToEnd());
    s.advance(0.5);
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2"}));
    s.server.release(kPath);
    s.settle();
    ASSERT_EQ(s.list->dataList().size(), 40u);
    // Page 2 is appended after page 1: row 20 is the first row of page 2.
    EXPECT_EQ(s.list->dataList()[20].singername, "p2u0");

    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    // Page 3 is empty: the toast appears at the bottom (568 − 43, 40 high) and the 40 rows stay.
    auto toast = s.toast("没有更多内容了");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->frame(), pf::Rect(0, 568 - 43, 320, 40));
    EXPECT_EQ(s.list->dataList().size(), 40u);
    s.advance(3);
    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    // The drag after the empty page asks for page 4, not page 3 again: the page number moved on
    // past the empty answer.
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2", "3", "4"}));
}

// A further page goes under the rows on screen: they keep their avatars meanwhile.
TEST(ConversationList, AFurtherPageLeavesTheRowsOnScreenAsTheyWere) {
    Scene s;
    // A blank 56×56 PNG served for every avatar URL, so each row can show a loaded image instead
    // of the default one.
    const std::string png = pf::Image::blank({56, 56}, 1, "face")->pngData().value_or("");
    s.server.route("/face.png", tk::Reply::bytes(png, "image/png"));
    s.setPage("1", tk::Reply::jsonText(page(1, 20, s.server.host())));
    s.setPage("2", tk::Reply::jsonText(page(2, 20, s.server.host())));
    s.open();
    // Waits until no HTTP transfer is running, the avatar downloads included, before the rows are
    // looked at.
    ASSERT_TRUE(s.runUntil([] { return pf::HttpEngine::current()->runningCount() == 0; }));
    s.advance(0.001);
    auto& table = *s.list->table();
    const auto faces = [&] {
        std::vector<std::string> names;
        for (const auto& cell : table.visibleCells())
            names.push_back(std::static_pointer_cast<SiXinTableViewCell>(cell)->faceImageView()->displayImageName());
        return names;
    };
    // True once at least one cell is visible and none shows the default avatar image.
    const auto allShown = [&] {
        const auto names = faces();
        return !names.empty() && std::find(names.begin(), names.end(), "user_header_default.png") == names.end();
    };
    s.server.hold(kPath);
    ASSERT_TRUE(s.dragToEnd());
    // The drag scrolls new rows in; waiting until they too show loaded avatars makes the snapshot
    // below compare loaded images only.
    ASSERT_TRUE(s.runUntil(allShown));
    const double offset = table.contentOffset().y;
    const auto before = faces();

    s.server.release(kPath);
    // Page 2 arrives while the same rows are on screen; offset and avatars must come out
    // unchanged, and the table must report all 40 rows.
    ASSERT_TRUE(s.runUntil([&] { return s.list->dataList().size() == 40u; }));
    EXPECT_EQ(table.contentOffset().y, offset);
    EXPECT_EQ(faces(), before);
    EXPECT_TRUE(allShown());
    EXPECT_EQ(table.numberOfRowsInSection(0), 40);
    ASSERT_TRUE(s.dragToEnd());
    s.settle();
    EXPECT_NE(s.ui.findText("p2u19"), nullptr);
}

// Three failing answers: result 1010, a JSON array instead of an object, and a closed connection.
// Each gets a fresh scene whose first load succeeds; page 1 is then swapped and refreshed.
TEST(ConversationList, RefusalsAndFailuresToastAndKeepTheRows) {
    for (const tk::Reply& reply : {tk::Reply::jsonText(R"({"result":1010})"), tk::Reply::jsonText("[1]"),
                                   tk::Reply::close()}) {
        Scene s;
        s.open();
        s.setPage("1", reply);
        s.list->nivRefreshTableDidTriggerRefresh(0);
        s.settle();
        auto toast = s.toast("网络无法连接!");
        ASSERT_NE(toast, nullptr);
        // This toast sits at the top, just under the bar and 46 high, unlike the bottom toast
        // shown for an empty page.
        EXPECT_EQ(toast->frame(), pf::Rect(0, s.list->bar()->frame().height(), 320, 46));
        EXPECT_EQ(s.list->dataList().size(), 20u);
        EXPECT_TRUE(s.list->unsixinView()->isHidden());
    }
}

// A first page with no letterlist key at all clears the rows, shows the banner with its text and
// also the same toast an empty further page gives.
TEST(ConversationList, EmptyFirstPageShowsTheBannerOverNoRows) {
    Scene s;
    s.open();
    s.setPage("1", tk::Reply::jsonText(R"({"result":1000})"));
    s.list->nivRefreshTableDidTriggerRefresh(0);
    s.settle();
    EXPECT_FALSE(s.list->unsixinView()->isHidden());
    EXPECT_NE(s.ui.findText("您还未收到任何私信"), nullptr);
    EXPECT_NE(s.toast("没有更多内容了"), nullptr);
    EXPECT_TRUE(s.list->dataList().empty());
    EXPECT_EQ(s.list->table()->numberOfRowsInSection(0), 0);
}

// Opening the list posts "iscenter" = "YES". Tapping row 2 pushes a type 1 conversation for that
// row's sender. Popping back posts "YES" again without requesting the list again, and the left
// button posts "NO" and leaves the list.
TEST(ConversationList, PhoneRowPushesTheConversationAndTheCentreIsToldBothWays) {
    Scene s;
    s.open();
    EXPECT_EQ(s.said, (std::vector<std::string>{"YES"}));
    ASSERT_TRUE(s.ui.tapRow(*s.list->table(), {0, 2}));
    s.advance(1);
    auto conversation = std::dynamic_pointer_cast<WDDirectMessagesViewController>(s.nav->topViewController());
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(conversation->type(), 1);
    EXPECT_EQ(conversation->user().singername, "p1u2");
    s.nav->popViewControllerAnimated(false);
    s.advance(1);
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(s.said, (std::vector<std::string>{"YES", "YES"}));
    ASSERT_TRUE(s.ui.tapName("leftButton"));
    s.advance(1);
    EXPECT_EQ(s.said.back(), "NO");
    EXPECT_NE(s.nav->topViewController(), s.list);
}

// On the tablet the table is 500 wide and 708 high. Tapping a row does not push: a
// half-transparent full-screen cover and a 450-wide panel, flush with the right edge (1024 − 450 =
// 574), both go straight onto the window with a 0.2 s animation.
TEST(ConversationList, TabletPanelOpensOverTheCoverAndClosesBothWays) {
    Scene s(true);
    s.open();
    EXPECT_EQ(s.list->table()->frame(), pf::Rect(0, s.list->bar()->frame().height(), 500, 708));
    EXPECT_NE(s.ui.findText("私信"), nullptr);
    // Closed once by tapping the cover and once by the close button; the second pass also shows
    // that a row opens again after a close.
    for (bool byCover : {true, false}) {
        SCOPED_TRACE(byCover);
        ASSERT_TRUE(s.ui.tapRow(*s.list->table(), {0, 1}));
        auto cover = s.list->coverView();
        auto conversation = s.list->directMessgaesVC();
        ASSERT_NE(cover, nullptr);
        ASSERT_NE(conversation, nullptr);
        auto panel = conversation->view();
        EXPECT_EQ(cover->frame(), pf::Rect(0, 0, 1024, 768));
        EXPECT_DOUBLE_EQ(cover->alpha(), 0.5);
        EXPECT_EQ(cover->superview(), s.window.get());
        EXPECT_EQ(panel->superview(), s.window.get());
        EXPECT_EQ(panel->frame(), pf::Rect(574, 0, 450, 768));
        EXPECT_EQ(conversation->user().singername, "p1u1");
        EXPECT_DOUBLE_EQ(panel->alpha(), 1);
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*panel), 0.2);
        s.advance(0.25);
        ASSERT_TRUE(s.runUntil([&] { return !conversation->isLoading(); }));
        if (byCover) {
            // x = 100 lies left of the panel, which starts at x = 574, so the tap lands on the
            // cover.
            s.ui.tapAt({100, 300});
        } else {
            ASSERT_TRUE(s.ui.tapName("closeButton"));
        }
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*cover), 0.2);
        s.advance(0.25);
        EXPECT_EQ(cover->superview(), nullptr);
        EXPECT_EQ(panel->superview(), nullptr);
        // Both ways of closing remove cover and panel and stop the conversation's poll.
        EXPECT_FALSE(conversation->isPolling());
    }
}

} // namespace conversation_list_test
