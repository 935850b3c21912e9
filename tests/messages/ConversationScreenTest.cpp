// The conversation screen against a loopback server on the virtual clock: first load, pulls,
// the minute poll and when it stops, failures, the tablet panel and the settings' results.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "messages/WDDirectMessagesCell.h"
#include "messages/WDDirectMessagesViewController.h"
#include "messages/WDOtherSixinViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace conversation_screen_test {

// Path of the conversation's page request; letterRequests filters by it, which leaves out the own
// avatar's request.
constexpr const char* kPath = "/mivost/GetLetterList";

void logIn(int64_t sid, const std::string& pkey) {
    pf::Value record = pf::Value::object();
    record["sid"] = sid;
    record["pkey"] = pkey;
    WDUserManager::setLocalUserInfo(record);
}

// Ten letters a minute apart, marked by page; the newest of page 1 is one minute old, so no
// separator follows it, and a page ends 20 minutes before the next one starts.
std::string pageReply(int page, double now) {
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["unreadcount"] = 0;
    r["letterlist"] = pf::Value::array();
    // Page p's newest letter is 60 + (p − 1) × 1800 seconds old: page 1 spans now − 600 to now −
    // 60, page 2 spans now − 2400 to now − 1860.
    const double newest = now - 60 - (page - 1) * 1800;
    for (int i = 0; i < 10; ++i) {
        pf::Value l = pf::Value::object();
        // Odd rows come from partner 9 and even rows from own user 7, so neighbouring rows sit on
        // opposite sides. Row 9 is the newest, so rows run oldest first.
        l["senduserid"] = i % 2 ? 9 : 7;
        // createtime is milliseconds, as a string.
        l["createtime"] = std::to_string(static_cast<int64_t>((newest - (9 - i) * 60) * 1000));
        l["msgtext"] = "p" + std::to_string(page) + "m" + std::to_string(i);
        r["letterlist"].push_back(l);
    }
    return pf::toJSON(r);
}

// Listed first so the server exists before tk::TestScene's constructor reads server.host().
struct ServerFirst {
    tk::FakeServer server;
};

// pages sets how many pages hold letters; every later page number gets an empty letterlist with
// unreadcount 0.
struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool tablet = false, int pages = 3)
        : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        logIn(7, "k");
        // Whole seconds of the virtual clock, so the millisecond createtime values come out exact.
        const double now = std::floor(env().now());
        std::map<std::string, std::string> replies;
        for (int p = 1; p <= pages; ++p) replies[std::to_string(p)] = pageReply(p, now);
        // The map is captured by copy, so the route keeps its replies after the constructor
        // returns.
        server.route(kPath, [replies](const tk::RecordedRequest& r) {
            auto it = replies.find(r.queryValue("pageno"));
            return tk::Reply::jsonText(it != replies.end() ? it->second
                                                           : R"({"result":1000,"letterlist":[],"unreadcount":0})");
        });
    }
    // Builds the conversation between own user 7 and partner without showing it; tablet tests add
    // its view to the screen themselves and call reloadData.
    std::shared_ptr<WDDirectMessagesViewController> make(int type, const std::string& partner = "9") {
        conversation = WDDirectMessagesViewController::create();
        SixinInfo user;
        user.senduserid = "7";
        user.besenduserid = partner;
        user.singername = "梅韵";
        conversation->setUser(user);
        conversation->setType(type);
        return conversation;
    }
    // Pushed on the phone's way; waits for the first answer unless held.
    void push(int type, bool wait = true) {
        make(type);
        // A blank root controller under the conversation gives popping and the back button
        // somewhere to go.
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(conversation, false);
        if (wait) settle();
    }
    // Every request answered and handled.
    void settle() {
        // Fatal failures here return only from settle; the extra 1 ms lets the handled answer
        // update the screen.
        ASSERT_TRUE(runUntil([&] { return !conversation->isLoading(); }));
        advance(0.001);
    }
    // The conversation's own page requests, without the own avatar's.
    std::vector<tk::RecordedRequest> letterRequests() const {
        std::vector<tk::RecordedRequest> pages;
        for (const auto& r : server.requests()) {
            if (r.path == kPath) pages.push_back(r);
        }
        return pages;
    }
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& r : letterRequests()) pages.push_back(r.queryValue("pageno"));
        return pages;
    }
    // Held requests count too: the server records a request when it arrives, and the tests wait
    // here while the answer is held.
    bool waitForPages(size_t n) {
        return runUntil([&] { return letterRequests().size() >= n; });
    }
    // The letter texts shown, in order.
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& row : conversation->dataSource()) {
            // Rows without msgtext are left out.
            if (row.msgtext) t.push_back(*row.msgtext);
        }
        return t;
    }
    // Triggers the refresh that pull-to-refresh triggers.
    void pull() { conversation->nivRefreshTableDidTriggerRefresh(0); }
    std::shared_ptr<WDDirectMessagesViewController> conversation;
    std::shared_ptr<pf::NavigationController> nav;
};

// Expected texts for the pages in the given order: {2, 1} gives p2m0…p2m9 and then p1m0…p1m9.
std::vector<std::string> pageTexts(std::vector<int> pages) {
    std::vector<std::string> t;
    for (int p : pages) {
        for (int i = 0; i < 10; ++i) t.push_back("p" + std::to_string(p) + "m" + std::to_string(i));
    }
    return t;
}

// While the first answer is held, the loading box shows and the request names partner 9. Neither
// loadData nor a pull adds a request before the answer comes. Once it does, the box hides and the
// table is scrolled to its last row.
TEST(ConversationScreen, PhoneFirstLoadWaitsUnderTheBoxThenShowsTheBottom) {
    Scene s;
    s.server.hold(kPath);
    s.push(1, false);
    ASSERT_TRUE(s.waitForPages(1));
    EXPECT_FALSE(s.conversation->loadingView()->isHidden());
    EXPECT_EQ(s.letterRequests().front().queryValue("beletteruserid"), "9");
    // One request at a time.
    s.conversation->loadData();
    s.pull();
    s.advance(0.5);
    EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1"}));
    s.server.release(kPath);
    s.settle();
    EXPECT_TRUE(s.conversation->loadingView()->isHidden());
    EXPECT_EQ(s.texts(), pageTexts({1}));
    auto table = s.conversation->table();
    ASSERT_GT(table->contentSize().height, table->frame().height());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->contentSize().height - table->frame().height());
    EXPECT_NE(s.ui.findText("p1m9"), nullptr);
}

// Type 0: each pull asks for the next older page and puts it in front. An empty page 4 shows the
// end text and keeps the rows, and the next pull asks page 4 again. Types other than 0 ask for
// page 1 on every pull.
TEST(ConversationScreen, PullsOfType0BringOlderPagesInFrontAndOtherTypesReload) {
    {
        Scene s;
        s.push(0);
        s.pull();
        s.settle();
        EXPECT_EQ(s.texts(), pageTexts({2, 1}));
        s.pull();
        s.settle();
        EXPECT_EQ(s.texts(), pageTexts({3, 2, 1}));
        // Rows put in front shift every row: each cell still shows its own row's side.
        auto table = s.conversation->table();
        // Rows 0, 5, 11, 17 and 25 put different parts of the 30 rows at the top, so cells get
        // reused across the shifted rows.
        for (int i : {0, 5, 11, 17, 25}) {
            table->scrollToRowAtIndexPath({0, i}, pf::TableViewScrollPosition::Top, false);
            s.advance(0.01);
            for (const auto& cell : table->visibleCells()) {
                auto bubble = std::dynamic_pointer_cast<WDDirectMessagesCell>(cell);
                ASSERT_NE(bubble, nullptr);
                const auto row = table->indexPathForCell(bubble.get());
                ASSERT_TRUE(row.has_value());
                EXPECT_EQ(bubble->type(), s.conversation->dataSource().at(static_cast<size_t>(row->row)).rowType());
            }
        }
        s.pull();
        s.settle();
        EXPECT_NE(s.ui.findText("已无更多数据"), nullptr);
        EXPECT_EQ(s.texts(), pageTexts({3, 2, 1}));
        s.advance(3);
        s.pull();
        s.settle();
        EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2", "3", "4", "4"}));
        // A tick replaces everything with the newest page and scrolls down.
        s.advance(60 - 3);
        s.settle();
        EXPECT_EQ(s.pagesAsked().back(), "1");
        EXPECT_EQ(s.texts(), pageTexts({1}));
        EXPECT_DOUBLE_EQ(table->contentOffset().y, table->contentSize().height - table->frame().height());
    }
    Scene other;
    other.push(1);
    other.pull();
    other.settle();
    other.pull();
    other.settle();
    // Each pull of a type 1 conversation asks for page 1 again, and the rows stay that one page.
    EXPECT_EQ(other.pagesAsked(), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(other.texts(), pageTexts({1}));
}

// A tick that falls while a pull is in flight asks nothing, and the pull's own answer is kept. A
// tick during a tablet panel's first load asks nothing either, but marks the load as the update.
TEST(ConversationScreen, TickDuringAPullIsSkippedAndDuringTheFirstLoadTakesItsAnswer) {
    {
        Scene s;
        s.push(0);
        // 58 s, so the 3 s below cross the first tick while the page 2 request is held.
        s.advance(58);
        s.server.hold(kPath);
        s.pull();
        ASSERT_TRUE(s.waitForPages(2));
        s.advance(3);
        s.server.release(kPath);
        s.settle();
        EXPECT_EQ(s.pagesAsked(), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(s.texts(), pageTexts({2, 1}));
    }
    // A tablet panel whose first load starts late meets the first tick.
    Scene first(true, 1);
    auto c = first.make(0);
    first.screen()->addSubview(c->view());
    first.advance(58);
    first.server.hold(kPath);
    c->reloadData();
    ASSERT_TRUE(first.waitForPages(1));
    first.advance(3);
    // The tick met the held first load: both flags are set and no second request went out; both
    // clear once that answer is handled.
    EXPECT_TRUE(c->isUpdate());
    EXPECT_TRUE(c->isRefreshing());
    EXPECT_EQ(first.pagesAsked().size(), 1u);
    first.server.release(kPath);
    first.settle();
    EXPECT_EQ(first.texts(), pageTexts({1}));
    EXPECT_FALSE(c->isRefreshing());
    EXPECT_FALSE(c->isUpdate());
}

// A closed connection, a result given as the string "1010" and an HTML body. Each shows its toast
// text with no empty text and a hidden box. Past the minute tick, its failed answer also shows the
// empty text, and refreshing ends.
TEST(ConversationScreen, FailuresToastAndATickAddsThatNothingCame) {
    struct Case {
        tk::Reply reply;
        std::string text;
    };
    const std::vector<Case> cases{{tk::Reply::close(), "网络异常,请求失败"},
                                  {tk::Reply::jsonText(R"({"result":"1010"})"), "请求失败"},
                                  {tk::Reply::text("<html>"), "请求失败"}};
    for (const Case& c : cases) {
        Scene s;
        s.server.route(kPath, c.reply);
        s.push(1);
        EXPECT_NE(s.ui.findText(c.text), nullptr) << c.text;
        EXPECT_EQ(s.ui.findText("暂无数据"), nullptr) << c.text;
        EXPECT_TRUE(s.conversation->loadingView()->isHidden()) << c.text;
        s.advance(5);
        s.advance(56);
        s.settle();
        EXPECT_NE(s.ui.findText(c.text), nullptr) << c.text;
        EXPECT_NE(s.ui.findText("暂无数据"), nullptr) << c.text;
        EXPECT_FALSE(s.conversation->isRefreshing()) << c.text;
    }
}

TEST(ConversationScreen, PartnerIsTheReceiverUnlessThatIsTheOwnUser) {
    struct Case {
        const char* send;
        const char* besend;
        const char* asked;
    };
    // The partner is the receiver unless the receiver is the own user 7. "09" comes back as "9",
    // and a receiver "x" with neither side being user 7 gives "0".
    for (const Case& c : std::vector<Case>{{"7", "9", "9"}, {"9", "7", "9"}, {"7", "09", "9"}, {"12", "x", "0"}}) {
        Scene s;
        SixinInfo user;
        user.senduserid = c.send;
        user.besenduserid = c.besend;
        s.make(1)->setUser(user);
        EXPECT_EQ(s.conversation->partnerId(), c.asked) << c.send << "/" << c.besend;
    }
}


// The reply's unreadcount "2" is taken from the opener's "5", and the block gets "3". Only the
// first load does this.
TEST(ConversationScreen, FirstPageCountsTheOpenersUnreadLettersDown) {
    Scene s;
    s.server.route(kPath, tk::Reply::jsonText(R"({"result":1000,"unreadcount":"2","letterlist":[)"
                                              R"({"senduserid":9,"createtime":"1","msgtext":"a"}]})"));
    pf::Value dic = pf::Value::object();
    dic["unreadlettercount"] = "5";
    std::vector<std::string> told;
    s.make(1)->setDic(dic);
    s.conversation->setBlock([&](pf::Value& d) { told.push_back(pf::textAt(d, "unreadlettercount")); });
    s.nav = pf::NavigationController::create(pf::ViewController::create());
    s.window->setRootViewController(s.nav);
    s.nav->pushViewController(s.conversation, false);
    s.settle();
    EXPECT_EQ(told, std::vector<std::string>{"3"});
    // Later loads (a tick) leave it alone.
    s.advance(60);
    s.settle();
    EXPECT_EQ(told.size(), 1u);
}

// Counts close calls and keeps the panel's alpha at the time of the call; the tests expect 1, so
// the owner is told before the panel fades.
struct Owner : WDDirectMessagesViewControllerDelegate {
    void directMessagesViewControllerClose(WDDirectMessagesViewController& c) override {
        closes++;
        alphaWhenTold = c.view()->alpha();
    }
    int closes = 0;
    double alphaWhenTold = -1;
};

// A type 1 panel is 500 wide and a type 0 panel 450, as are its last cell and its settings view. A
// new user's name goes to the pad title label while the bar title hides. Closing tells the owner
// once, fades the panel out in 0.2 s and removes it, and no request follows in the next 130 s.
TEST(ConversationScreen, TabletPanelTakesItsWidthFromTypeAndCloses) {
    for (int type : {0, 1}) {
        Scene s(true);
        const double w = type == 1 ? 500 : 450;
        auto c = s.make(type);
        auto owner = std::make_shared<Owner>();
        c->setDelegate(owner);
        auto panel = c->view();
        EXPECT_EQ(panel->frame(), pf::Rect(0, 0, w, 768)) << type;
        s.screen()->addSubview(panel);
        SixinInfo user = c->user();
        user.singername = "程派";
        c->setUser(user);
        EXPECT_EQ(c->padTitleLabel()->text(), "程派");
        EXPECT_TRUE(c->bar()->titleLabel()->isHidden());
        c->reloadData();
        s.settle();
        EXPECT_EQ(s.pagesAsked().size(), 1u);
        EXPECT_EQ(s.texts(), pageTexts({1}));
        EXPECT_TRUE(c->loadingView()->isHidden());
        const int last = static_cast<int>(c->dataSource().size()) - 1;
        auto cell = c->table()->cellForRowAtIndexPath({0, last});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->frame().width(), w) << type;

        c->settingButtonClick();
        ASSERT_NE(c->settings(), nullptr);
        // The settings controller reports back to this conversation.
        EXPECT_EQ(c->settings()->delegate().get(), c.get());
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*c->settings()->view()), 0.2);
        s.advance(0.25);
        EXPECT_EQ(c->settings()->view()->frame(), pf::Rect(0, 0, w, 768));
        // Removed by hand so that its view does not cover the close button the tap below looks
        // for.
        c->settings()->view()->removeFromSuperview();

        ASSERT_TRUE(s.ui.tapName("closeButton"));
        EXPECT_EQ(owner->closes, 1);
        EXPECT_EQ(owner->alphaWhenTold, 1);
        EXPECT_NE(panel->superview(), nullptr);
        EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*panel), 0.2);
        s.advance(0.25);
        EXPECT_EQ(panel->superview(), nullptr);
        s.advance(130);
        EXPECT_EQ(s.pagesAsked().size(), 1u);
    }
}

// On the phone, a screen pushed on top stops the poll for 130 s. Popping back gives one load on
// appearance, then a tick 60 s later. On the tablet, removing the view stops the poll. Dropping
// the last owner frees the conversation even though its timer was started.
TEST(ConversationScreen, PollStopsWhenTheScreenIsCoveredOrTakenAwayAndResumesOnThePhone) {
    {
        Scene s;
        s.push(1);
        s.nav->pushViewController(pf::ViewController::create(), false);
        s.advance(130);
        EXPECT_EQ(s.pagesAsked().size(), 1u);
        EXPECT_FALSE(s.conversation->isPolling());
        // Back in view: the appearance load, then the poll again.
        s.nav->popViewControllerAnimated(false);
        s.settle();
        EXPECT_EQ(s.pagesAsked().size(), 2u);
        s.advance(60);
        s.settle();
        EXPECT_EQ(s.pagesAsked().size(), 3u);
    }
    {
        Scene removed(true);
        auto c = removed.make(1);
        removed.screen()->addSubview(c->view());
        c->reloadData();
        removed.settle();
        c->view()->removeFromSuperview();
        removed.advance(125);
        EXPECT_EQ(removed.pagesAsked().size(), 1u);
        EXPECT_FALSE(c->isPolling());
    }
    // The timer keeps no screen alive.
    Scene dropped(true);
    std::weak_ptr<WDDirectMessagesViewController> weak = dropped.make(1);
    dropped.screen()->addSubview(dropped.conversation->view());
    dropped.conversation->view()->removeFromSuperview();
    dropped.conversation.reset();
    EXPECT_TRUE(weak.expired());
    // Passes the first tick with no conversation left.
    dropped.advance(61);
}

// On the phone, a delete answered false keeps the 10 rows and true empties them and shows the
// deletion text. An "isjoinblack" post shows its text, and the blacklist result, even when false,
// leaves for the root controller.
TEST(ConversationScreen, SettingsResultsDeleteRowsAndBlacklistingLeaves) {
    {
        Scene s;
        s.push(1);
        ASSERT_TRUE(s.ui.tapName("settingButton"));
        s.advance(1);
        EXPECT_EQ(s.nav->topViewController(), s.conversation->settings());
        s.nav->popViewControllerAnimated(false);
        s.settle();
        s.conversation->WDOtherSixinViewControllerIsDelete(nullptr, false);
        EXPECT_EQ(s.texts().size(), 10u);
        s.conversation->WDOtherSixinViewControllerIsDelete(nullptr, true);
        s.advance(0.1);
        EXPECT_TRUE(s.conversation->dataSource().empty());
        EXPECT_NE(s.ui.findTextContaining("删除成功"), nullptr);
        pf::NotificationCenter::defaultCenter().post("isjoinblack");
        s.advance(0.1);
        EXPECT_NE(s.ui.findText("加入黑名单成功"), nullptr);
        s.conversation->WDOtherSixinViewControllerIsJoinBlackList(nullptr, false);
        s.advance(1);
        EXPECT_EQ(s.nav->viewControllers().size(), 1u);
    }
    {
        // On the tablet a false blacklist result changes nothing. True tells the owner, posts
        // "isjoinblack" once, removes the panel after its fade and ends the poll.
        Scene s(true);
        auto c = s.make(0);
        auto owner = std::make_shared<Owner>();
        c->setDelegate(owner);
        s.screen()->addSubview(c->view());
        c->reloadData();
        s.settle();
        int posted = 0;
        auto token = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(token, "isjoinblack",
                                                            [&](const pf::Notification&) { posted++; });
        c->WDOtherSixinViewControllerIsJoinBlackList(nullptr, false);
        EXPECT_EQ(owner->closes, 0);
        c->WDOtherSixinViewControllerIsJoinBlackList(nullptr, true);
        EXPECT_EQ(owner->closes, 1);
        EXPECT_EQ(posted, 1);
        s.advance(0.25);
        EXPECT_EQ(c->view()->superview(), nullptr);
        s.advance(61);
        EXPECT_EQ(s.pagesAsked().size(), 1u);
    }
}

// The back button pops the conversation either way. Only a conversation not opened from a user
// page posts "iscenter" = "NO", and the flag reads false afterwards in both cases.
TEST(ConversationScreen, LeavingThePhoneScreenSaysTheCentreClosedUnlessOpenedFromAUserPage) {
    for (bool otherCore : {false, true}) {
        Scene s;
        std::vector<std::string> said;
        auto token = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(
            token, "iscenter", [&](const pf::Notification& n) { said.push_back(pf::textAt(n.userInfo, "iscenter")); });
        s.make(1)->setIsOtherCore(otherCore);
        s.nav = pf::NavigationController::create(pf::ViewController::create());
        s.nav->setNavigationBarHidden(true);
        s.window->setRootViewController(s.nav);
        s.nav->pushViewController(s.conversation, false);
        s.settle();
        ASSERT_TRUE(s.ui.tapName("leftButton"));
        s.advance(1);
        EXPECT_EQ(s.nav->viewControllers().size(), 1u) << otherCore;
        EXPECT_EQ(said, otherCore ? std::vector<std::string>{} : std::vector<std::string>{"NO"}) << otherCore;
        EXPECT_FALSE(s.conversation->isOtherCore());
    }
}

} // namespace conversation_screen_test
