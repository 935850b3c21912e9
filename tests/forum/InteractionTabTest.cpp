// The phone interaction tab against a loopback server: its start-up requests, reply codes
// and toasts, paging, the refresh timer, segments, opening rows and deleting own topics.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "forum/HuaTiTableViewCell.h"
#include "forum/QBHuDongViewController.h"
#include "forum/QBLunTanDetailViewController.h"
#include "forum/QBLunTanMeViewController.h"
#include "forum/QBLunTanPostViewController.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/QBIPhoneTabbar.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBRequesFailedView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace interaction_tab_test {

// Topic lists share one path and are told apart by the type query value.
constexpr const char* kTopics = "/mivost/topic";
constexpr const char* kLetters = "/mivost/GetMyLetterList";
constexpr const char* kDelete = "/mivost/UpdateTopic";

// A page of `rows` topics whose ids start at `first`.
tk::Reply topicPage(int first, int rows) {
    // Every reply carries result 1000, and its rows have consecutive ids and user 3: topicPage(11,
    // 2) holds ids 11 and 12.
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["topiclist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value t = pf::Value::object();
        t["topicid"] = first + i;
        t["topictitle"] = "topic " + std::to_string(first + i);
        t["topiccontent"] = "body";
        t["remark"] = "reply";
        t["userid"] = 3;
        r["topiclist"].push_back(t);
    }
    return tk::Reply::json(r);
}

// Letters all come from user 7. Partner i has id 100 + i and the name partner i, which
// RowsOpenTheirPages looks for in row 1.
tk::Reply letterPage(int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["letterlist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value l = pf::Value::object();
        l["senduserid"] = 7;
        l["besenduserid"] = 100 + i;
        l["singername"] = "partner " + std::to_string(i);
        l["msgtext"] = "hi";
        l["createtime"] = "0";
        l["unreadlettercount"] = "0";
        r["letterlist"].push_back(l);
    }
    return tk::Reply::json(r);
}

// What the server's handlers read goes before the server, so it outlives the server's thread.
struct ServerFirst {
    // Keyed as path|type|pageno, and read by answer on the server's thread.
    std::map<std::string, tk::Reply> replies;
    tk::Reply deletion;
    std::mutex mutex;
    // Declared last so it is destroyed first, stopping its thread while the replies and the mutex
    // still exist.
    tk::FakeServer server;
};

// ServerFirst is the first base, so its server exists before TestScene is built with its host.
struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool loggedIn = true, double height = 568)
        : tk::TestScene({.serverHost = server.host()}) {
        env().device().screenHeight = height;
        window->setFrame({0, 0, 320, height});
        // Signed in by default; Scene(false) leaves no user.
        if (loggedIn) signIn();
        // Twelve topics in each topic list, five letters.
        for (const std::string type : {"", "0", "1"}) {
            setReply(kTopics, type, "1", topicPage(1, 10));
            setReply(kTopics, type, "2", topicPage(11, 2));
        }
        setReply(kLetters, "", "1", letterPage(5));
        deletion = tk::Reply::jsonText(R"({"result":"1000"})");
        // Handlers run on the server's thread, so each read of replies or deletion takes the
        // mutex, as every write from the tests does.
        server.route(kTopics, [this](const tk::RecordedRequest& r) { return answer(kTopics, r); });
        server.route(kLetters, [this](const tk::RecordedRequest& r) { return answer(kLetters, r); });
        server.route(kDelete, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return deletion;
        });
        // Records each iscenter value together with the class of the top controller at that
        // moment, so tests see which page was in front when it was posted.
        pf::NotificationCenter::defaultCenter().addObserver(token, "iscenter", [this](const pf::Notification& n) {
            said.push_back(pf::textAt(n.userInfo, "iscenter") + " before " + (nav ? nav->topViewController()->className() : ""));
        });
    }
    // The pkey holds a plus sign, which the letters query must encode as %2B.
    static void signIn() {
        pf::Value record = pf::Value::object();
        record["sid"] = "7";
        record["pkey"] = "k+1";
        WDUserManager::setLocalUserInfo(record);
    }
    tk::Reply answer(const std::string& path, const tk::RecordedRequest& r) {
        std::lock_guard<std::mutex> lock(mutex);
        // Any combination not listed gets an empty list with result 1000, so a request for a page
        // past the end is answered at once.
        auto it = replies.find(path + "|" + r.queryValue("type") + "|" + r.queryValue("pageno"));
        if (it != replies.end()) return it->second;
        return tk::Reply::jsonText(path == kLetters ? R"({"result":1000,"letterlist":[]})"
                                                    : R"({"result":1000,"topiclist":[]})");
    }
    void setReply(const std::string& path, const std::string& type, const std::string& page, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(mutex);
        replies.insert_or_assign(path + "|" + type + "|" + page, std::move(reply));
    }
    void open() {
        // Builds the tab inside a navigation controller without a bar, lets the first requests go
        // out, and waits until all of them are answered.
        tab = QBHuDongViewController::initWithNibName("QBHuDongViewController");
        nav = pf::NavigationController::create(tab);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        advance(0.001);
        settle();
    }
    void settle() {
        // runUntil must report the tab idle. A failed ASSERT here returns only from settle, but
        // still fails the test.
        ASSERT_TRUE(runUntil([&] { return !tab->isBusy(); }));
        advance(0.001);
    }
    // The targets asked of a path, in order.
    std::vector<std::string> asked(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r.target);
        return out;
    }
    std::vector<std::string> pagesAsked(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if ((r.path == kTopics && r.queryValue("type") == type) || (type == "letters" && r.path == kLetters))
                out.push_back(r.queryValue("pageno"));
        return out;
    }
    bool dragToEnd(int list) {
        auto& table = *tab->table(list);
        // Drags 30 past the end: with 850 of content in a 469-high table, that is 381 + 30 = 411.
        return ui.drag(table, {0, std::max(0.0, table.contentSize().height - table.frame().height()) + 30});
    }
    std::shared_ptr<CustomAlertView> toast(const std::string& text) const {
        // Returns the alert holding the text, or null when no view shows it.
        return tk::UIDriver::enclosing<CustomAlertView>(ui.findText(text));
    }
    std::shared_ptr<QBHuDongViewController> tab;
    std::shared_ptr<pf::NavigationController> nav;
    std::vector<std::string> said;
    std::shared_ptr<int> token = std::make_shared<int>(0);
};


TEST(InteractionTab, StartUpAsksEachListWithItsParameters) {
    {
        Scene s;
        s.open();
        // Answers may come in any order: the requests are compared as a set.
        auto topics = s.asked(kTopics);
        std::sort(topics.begin(), topics.end());
        // Duplicates are removed as well. The published and replied requests carry sid, while the
        // topics request has none.
        topics.erase(std::unique(topics.begin(), topics.end()), topics.end());
        const std::string base = "/mivost/topic?method=topic&pageno=1&pagesize=10&currentuserid=7";
        EXPECT_EQ(topics, (std::vector<std::string>{base + "&sid=7&type=0&versiontype=2",
                                                    base + "&sid=7&type=1&versiontype=2", base + "&versiontype=2"}));
        // Letters send pkey encoded and no type, so pagesAsked counts them under their own key.
        EXPECT_EQ(s.asked(kLetters).at(0), "/mivost/GetMyLetterList?currentuserid=7&pkey=k%2B1&pagesize=10&pageno=1");
        // Lists 0 to 2 get the ten rows of page 1, and list 3 gets the five letters.
        EXPECT_EQ(s.tab->dataArray(0).size(), 10u);
        EXPECT_EQ(s.tab->dataArray(1).size(), 10u);
        EXPECT_EQ(s.tab->dataArray(2).size(), 10u);
        EXPECT_EQ(s.tab->dataArray(3).size(), 5u);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(s.tab->refreshStatus(i));
        // Once per list built.
        auto messages = [&] {
            size_t n = 0;
            for (const auto& r : s.server.requests()) n += r.path == "/mivost/pushinfo";
            return n;
        };
        // They go out alongside the lists, so some may still be on their way.
        EXPECT_TRUE(s.runUntil([&] { return messages() >= 4; }));
        s.advance(0.5);
        EXPECT_EQ(messages(), 4u);
    }
    {
        Scene s(false);
        s.open();
        for (const auto& t : s.asked(kTopics))
            EXPECT_EQ(t, "/mivost/topic?method=topic&pageno=1&pagesize=10&currentuserid=0&versiontype=2");
        EXPECT_TRUE(s.asked(kLetters).empty());
        // A logged-out tick does nothing.
        const size_t before = s.server.requestCount();
        s.advance(11);
        EXPECT_EQ(s.server.requestCount(), before);
        // Eleven seconds of ticks send nothing, while list 1's refresh flag stays set.
        EXPECT_TRUE(s.tab->refreshStatus(1));
    }
}

TEST(InteractionTab, ReplyCodesShowTheirToasts) {
    struct Case {
        const char* path;
        tk::Reply reply;
        const char* toast; // "" for none
    };
    // For topics, 1006 shows one toast; 1010 given as a string, any other code, and a non-JSON
    // body show the expired toast; a dropped connection shows the network toast. Letters differ:
    // 9999 gives the network toast, while 1234 and a non-JSON body show none.
    const std::vector<Case> cases = {
        {kTopics, tk::Reply::jsonText(R"({"result":1006})"), "用户存在"},
        {kTopics, tk::Reply::jsonText(R"({"result":"1010"})"), "用户登录过期"},
        {kTopics, tk::Reply::jsonText(R"({"result":9999})"), "用户登录过期"},
        {kTopics, tk::Reply::jsonText(R"({"result":1234})"), "用户登录过期"},
        {kTopics, tk::Reply::text("<html>"), "用户登录过期"},
        {kTopics, tk::Reply::close(), "网络无法连接!"},
        {kLetters, tk::Reply::jsonText(R"({"result":1006})"), "用户存在"},
        {kLetters, tk::Reply::jsonText(R"({"result":1010})"), "用户登录过期"},
        {kLetters, tk::Reply::jsonText(R"({"result":9999})"), "网络无法连接!"},
        {kLetters, tk::Reply::jsonText(R"({"result":1234})"), ""},
        {kLetters, tk::Reply::text("<html>"), ""},
        {kLetters, tk::Reply::close(), "网络无法连接!"},
    };
    for (const auto& c : cases) {
        Scene s;
        s.open();
        s.setReply(c.path, "", "1", c.reply);
        // The reply is swapped after open, and then the list's own request method asks again.
        if (c.path == std::string(kLetters)) s.tab->requestsixinData();
        else s.tab->requestLunTanData();
        s.settle();
        const int list = c.path == std::string(kLetters) ? 3 : 0;
        // A failed reload keeps the rows already shown.
        EXPECT_EQ(s.tab->dataArray(list).size(), list == 3 ? 5u : 10u) << "rows stay";
        for (const char* text : {"用户存在", "用户登录过期", "网络无法连接!"}) {
            auto toast = s.toast(text);
            EXPECT_EQ(toast != nullptr, std::string(text) == c.toast) << c.path << " " << text;
            if (!toast) continue;
            // The network toast is a band under the segment bar, while the others cover the whole
            // screen.
            const pf::Rect band{0, 55, 320, 46};
            EXPECT_EQ(toast->frame(), std::string(text) == "网络无法连接!" ? band : pf::Rect(0, 0, 320, 568));
        }
    }
}

TEST(InteractionTab, PagingAppendsThenSaysNoMore) {
    for (const double height : {568.0, 667.0}) {
        Scene s(true, height);
        s.open();
        // The first drag appends page 2, giving 12 rows. The second asks for page 3, finds it
        // empty, keeps 12 rows, and leaves page at 3.
        ASSERT_TRUE(s.dragToEnd(0));
        s.settle();
        EXPECT_EQ(s.tab->dataArray(0).size(), 12u);
        ASSERT_TRUE(s.dragToEnd(0));
        s.settle();
        EXPECT_EQ(s.tab->dataArray(0).size(), 12u);
        EXPECT_EQ(s.tab->page(), 3);
        auto noMore = s.toast("没有更多内容了");
        ASSERT_NE(noMore, nullptr) << height;
        // The toast sits 40 above a bottom bar that is 44 high on the shorter screen and 54 on the
        // taller: 568 − 44 − 40 = 484.
        const double b = height < 667 ? 44 : 54;
        EXPECT_EQ(noMore->frame(), pf::Rect(0, height - b - 40, 320, 61));
        // A pull starts afresh: three pages become the first.
        s.tab->nivRefreshTableDidTriggerRefresh(0);
        s.settle();
        EXPECT_EQ(s.tab->dataArray(0).size(), 10u);
        EXPECT_EQ(s.pagesAsked("").back(), "1");
    }
}

TEST(InteractionTab, ADragWhileTheListLoadsSendsNothing) {
    Scene s;
    s.open();
    // Held topic requests stay unanswered until release, so the list is still loading at the
    // second drag.
    s.server.hold(kTopics);
    ASSERT_TRUE(s.dragToEnd(0));
    // Start-up asks for page 1 twice, and the third request is page 2 from the first drag.
    ASSERT_TRUE(s.runUntil([&] { return s.pagesAsked("").size() == 3; }));
    EXPECT_FALSE(s.tab->loadingView(0)->isHidden());
    ASSERT_TRUE(s.dragToEnd(0));
    s.advance(0.5);
    s.server.release(kTopics);
    s.settle();
    // The second drag added no request.
    EXPECT_EQ(s.pagesAsked(""), (std::vector<std::string>{"1", "1", "2"}));
    EXPECT_EQ(s.tab->dataArray(0).size(), 12u);
    EXPECT_TRUE(s.tab->loadingView(0)->isHidden());
}

TEST(InteractionTab, EmptyFirstPageShowsTheBand) {
    Scene s;
    // Gives the published list an empty first page.
    s.setReply(kTopics, "0", "1", topicPage(1, 0));
    s.open();
    ASSERT_TRUE(s.ui.tapText("已发表"));
    s.settle();
    EXPECT_TRUE(s.tab->dataArray(1).empty());
    EXPECT_FALSE(s.tab->bgView(1)->isHidden());
    EXPECT_NE(s.ui.within(*s.tab->bgView(1)).findText("您还没有发过任何帖子"), nullptr);
    EXPECT_TRUE(s.tab->bgView(0)->isHidden());
    // The empty band is shown instead of the failure view.
    EXPECT_TRUE(s.tab->requestFailedView(1)->isHidden());
}

TEST(InteractionTab, TimerRefreshesPublishedAndLetters) {
    Scene s;
    s.open();
    s.advance(5.5); // segment 0 is not refreshed
    // Only the two start-up requests appear, because the timer does not refresh the topics list.
    EXPECT_EQ(s.pagesAsked("").size(), 2u);
    ASSERT_TRUE(s.ui.tapText("已发表"));
    s.settle();
    ASSERT_TRUE(s.dragToEnd(1));
    s.settle();
    ASSERT_EQ(s.tab->dataArray(1).size(), 12u);
    const size_t before = s.pagesAsked("0").size();
    s.advance(5.0);
    s.settle();
    // The tick five seconds on asks for page 1 again, replaces the 12 rows with 10, and resets
    // page to 1.
    EXPECT_EQ(s.pagesAsked("0").size(), before + 1);
    EXPECT_EQ(s.pagesAsked("0").back(), "1");
    EXPECT_EQ(s.tab->dataArray(1).size(), 10u) << "replaced, not appended";
    EXPECT_EQ(s.tab->page(), 1);

    // Another tab pauses it; coming back fires it at once.
    pf::NotificationCenter::defaultCenter().post("ischangliao");
    s.advance(15);
    // While another tab is in front, no tick asks for anything.
    EXPECT_EQ(s.pagesAsked("0").size(), before + 1);
    s.tab->viewWillAppear(false);
    s.advance(0.01);
    s.settle();
    EXPECT_EQ(s.pagesAsked("0").size(), before + 3) << "the reload and the tick";

    ASSERT_TRUE(s.ui.tapText("私信"));
    s.settle();
    const size_t letters = s.pagesAsked("letters").size();
    s.advance(5.0);
    s.settle();
    // On the letters segment, the tick refreshes the letters instead.
    EXPECT_EQ(s.pagesAsked("letters").size(), letters + 1);
}

TEST(InteractionTab, LogoutEmptiesTheListsAndAppearingLoggedOutGoesBackToTopics) {
    Scene s;
    s.open();
    ASSERT_TRUE(s.ui.tapText("我回复"));
    s.settle();
    WDUserManager::setLocalUserInfo(pf::Value::object());
    pf::NotificationCenter::defaultCenter().post("islogout");
    // The logout notice empties all four lists but leaves the segment where it was, with its empty
    // band shown.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.tab->dataArray(i).empty());
    EXPECT_EQ(s.tab->currentIndex(), 2);
    EXPECT_FALSE(s.tab->bgView(2)->isHidden());
    s.tab->viewWillAppear(false);
    // Appearing while logged out moves back to segment 0 with a 0.5 second slide, after which the
    // topics load again.
    EXPECT_EQ(s.tab->currentIndex(), 0);
    s.advance(0.6);
    EXPECT_EQ(s.tab->bottomView()->frame().x(), 0);
    EXPECT_EQ(s.tab->hudongTitleMarkView()->frame().x(), 0);
    EXPECT_DOUBLE_EQ(tk::UIDriver::lastAnimationDuration(*s.tab->bottomView()), 0.5);
    s.settle();
    EXPECT_EQ(s.tab->dataArray(0).size(), 10u);
}

TEST(InteractionTab, SegmentsMoveTheStripAndTheUnderline) {
    Scene s;
    s.open();
    const double w = 320;
    const pf::Rect button = s.tab->sixinBtn()->frame();
    const double sw = button.width();
    const char* titles[] = {"话题", "已发表", "我回复", "私信"};
    // Visited out of order, so each move starts from a different segment.
    for (int i : {2, 1, 3, 0}) {
        ASSERT_TRUE(s.ui.tapText(titles[i]));
        s.advance(0.6);
        EXPECT_EQ(s.tab->currentIndex(), i);
        // The strip moves one screen per segment and the underline one button's width, at the
        // button's bottom edge; segment 3 puts the strip at −960.
        EXPECT_EQ(s.tab->bottomView()->frame().x(), -i * w);
        EXPECT_EQ(s.tab->hudongTitleMarkView()->frame(), pf::Rect(i * sw, button.height(), sw, 2));
        s.settle();
    }
    // The strip spans four screens between the 55-high bar and the 44-high tab bar: 568 − 55 − 44
    // = 469.
    EXPECT_EQ(s.tab->bottomView()->frame(), pf::Rect(0, 55, 4 * w, 568 - 55 - 44));
    EXPECT_EQ(s.tab->table(2)->frame(), pf::Rect(2 * w, 0, w, 568 - 55 - 44));
    EXPECT_EQ(s.tab->tabbar()->frame().y(), 568 - 44);
}

TEST(InteractionTab, LoggedOutUserIsAskedToLogInForOwnSegmentsAndPosting) {
    struct Case {
        const char* button;
        const char* answer;
        int tab; // selected after the answer
    };
    // Each own segment, and posting, ask a logged-out user to log in. One answer moves the tab bar
    // to index 4, the other leaves it on 3, and neither pushes a page or leaves segment 0.
    const std::vector<Case> cases{{"已发表", "马上登录", 4}, {"我回复", "暂不登录", 3}, {"私信", "马上登录", 4},
                                  {"发帖", "马上登录", 4}};
    for (const auto& c : cases) {
        Scene s(false);
        auto app = AppDelegate::create();
        // The app delegate is set for this case and cleared at its end, so the next case starts
        // without it.
        pf::Application::shared().setDelegate(app);
        app->setWindow(s.window);
        // The tab is reached through the real tab bar at index 3, so the answers can move the
        // selection.
        app->loadIPhoneTabBar();
        app->tabBarController()->setSelectedIndex(3);
        s.window->setRootViewController(app->tabBarController());
        s.advance(0.01);
        auto nav = std::dynamic_pointer_cast<pf::NavigationController>(app->tabBarController()->selectedViewController());
        ASSERT_NE(nav, nullptr);
        s.tab = std::dynamic_pointer_cast<QBHuDongViewController>(nav->viewControllers().front());
        ASSERT_NE(s.tab, nullptr);
        s.settle();
        ASSERT_TRUE(s.ui.tapText(c.button));
        s.advance(0.5);
        ASSERT_NE(s.ui.findText("未登录状态，不能完成此状态"), nullptr) << c.button;
        EXPECT_EQ(s.tab->currentIndex(), 0);
        ASSERT_TRUE(s.ui.tapText(c.answer));
        s.advance(0.5);
        EXPECT_EQ(app->tabBarController()->selectedIndex(), c.tab) << c.button;
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        pf::Application::shared().setDelegate(nullptr);
    }
    // After declining once, going back to topics asks nothing.
    Scene s(false);
    s.open();
    ASSERT_TRUE(s.ui.tapText("已发表"));
    ASSERT_TRUE(s.ui.tapText("暂不登录"));
    s.advance(0.6);
    ASSERT_TRUE(s.ui.tapText("话题"));
    s.advance(0.6);
    EXPECT_EQ(s.ui.findText("未登录状态，不能完成此状态"), nullptr);
}

TEST(InteractionTab, RowsOpenTheirPages) {
    struct Case {
        int list;
        const char* segment;
        int row;
    };
    // Each segment opens one row: three of them open the topic page, and the letters row opens a
    // conversation.
    for (const Case& c : std::vector<Case>{{0, "话题", 2}, {1, "已发表", 1}, {2, "我回复", 0}, {3, "私信", 1}}) {
        Scene s;
        s.open();
        ASSERT_TRUE(s.ui.tapText(c.segment));
        s.settle();
        s.advance(0.6);
        ASSERT_TRUE(s.ui.tapRow(*s.tab->table(c.list), pf::IndexPath{0, c.row}));
        s.advance(1);
        auto top = s.nav->topViewController();
        // The topic page says it again as it appears.
        std::vector<std::string> said{"YES before QBHuDongViewController"};
        // A letters row brings no second notice.
        if (c.list != 3) said.push_back("YES before QBLunTanDetailViewController");
        ASSERT_EQ(s.said, said) << c.segment;
        if (c.list == 3) {
            auto conversation = std::dynamic_pointer_cast<WDDirectMessagesViewController>(top);
            ASSERT_NE(conversation, nullptr);
            // The conversation opens with type 0, istype 1 and the partner of row 1.
            EXPECT_EQ(conversation->type(), 0);
            EXPECT_EQ(conversation->istype(), 1);
            EXPECT_EQ(conversation->user().singername, "partner 1");
            continue;
        }
        auto detail = std::dynamic_pointer_cast<QBLunTanDetailViewController>(top);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->nibName(), "QBLunTanDetailViewController");
        EXPECT_EQ(detail->infoDictionary(), s.tab->dataArray(c.list)[static_cast<size_t>(c.row)]);
        // Only the published list opens as type 1 with the row's index; the others pass 0 for
        // both.
        EXPECT_EQ(detail->fabiaotType(), c.list == 1 ? 1 : 0);
        EXPECT_EQ(detail->editnumber(), c.list == 1 ? c.row : 0);
    }
    Scene s;
    s.open();
    ASSERT_TRUE(s.ui.tapText("发帖"));
    s.advance(1);
    auto post = std::dynamic_pointer_cast<QBLunTanPostViewController>(s.nav->topViewController());
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->nibName(), "QBLunTanPostViewController");
    // Posting sends only the tab's own notice.
    EXPECT_EQ(s.said, std::vector<std::string>{"YES before QBHuDongViewController"});
}

TEST(InteractionTab, RowHeightsAndTheTopicRowRule) {
    Scene s;
    // The replied list gets a one-line remark and a two-line remark.
    s.setReply(kTopics, "1", "1", tk::Reply::jsonText(R"({"result":1000,"topiclist":[{"remark":"好"},
        {"remark":"我也最喜欢这一段，尤其是春秋亭外风雨暴一句，每次听都觉得回味无穷，程派的唱腔实在是婉转动人。"}]})"));
    s.open();
    const pf::IndexPath first{0, 0};
    // Topic rows are 85 high, published rows 24 + 20 + 73 = 117 for a one-line title and content,
    // and letters 80.
    EXPECT_EQ(s.tab->tableViewHeightForRowAtIndexPath(*s.tab->table(0), first), 85);
    EXPECT_EQ(s.tab->tableViewHeightForRowAtIndexPath(*s.tab->table(1), first), 24 + 20 + 73);
    const double oneLine = s.tab->tableViewHeightForRowAtIndexPath(*s.tab->table(2), first);
    EXPECT_GT(oneLine, 155);
    EXPECT_LT(oneLine, 155 + 24);
    // The two-line remark gives the same 193 as the phone row height in the row tests.
    EXPECT_EQ(s.tab->tableViewHeightForRowAtIndexPath(*s.tab->table(2), pf::IndexPath{0, 1}), 193);
    EXPECT_EQ(s.tab->tableViewHeightForRowAtIndexPath(*s.tab->table(3), first), 80);
    auto other = pf::TableView::create({0, 0, 320, 100});
    other->setTag(9);
    // A table that is none of the four, tagged 9, falls back to 44.
    EXPECT_EQ(s.tab->tableViewHeightForRowAtIndexPath(*other, first), 44);
    // The rule of a topic row lies on its bottom edge, new or reused.
    auto& topics = *s.tab->table(0);
    // Scrolling by 400 brings reused rows on screen.
    ASSERT_TRUE(s.ui.drag(topics, {0, 400}));
    s.settle();
    for (const auto& cell : topics.visibleCells()) {
        auto row = std::dynamic_pointer_cast<HuaTiTableViewCell>(cell);
        ASSERT_NE(row, nullptr);
        // The rule lies at y 84 and is one high, on the bottom edge of the 85-high row.
        EXPECT_EQ(row->lineView()->frame(), pf::Rect(0, 84, 320, 1));
    }
}

TEST(InteractionTab, OnlyPublishedRowsAreDeletedAndByTheirTopic) {
    Scene s;
    s.open();
    // Other lists offer no delete button.
    EXPECT_FALSE(s.ui.swipeToDelete(*s.tab->table(0), pf::IndexPath{0, 0}));
    EXPECT_FALSE(s.tab->tableViewCanEditRowAtIndexPath(*s.tab->table(1), pf::IndexPath{0, 0})) << "not shown";
    ASSERT_TRUE(s.ui.tapText("已发表"));
    s.settle();
    s.advance(0.6);
    // Row 2 of page 1 holds topic 3, because the ids start at 1.
    ASSERT_TRUE(s.ui.swipeToDelete(*s.tab->table(1), pf::IndexPath{0, 2}));
    EXPECT_EQ(s.tab->table(1)->deleteConfirmationTitle(), "删除");
    // The deletion is held so that a tick can replace the list before its answer arrives.
    s.server.hold(kDelete);
    ASSERT_TRUE(s.ui.tapDeleteConfirmation(*s.tab->table(1)));
    ASSERT_TRUE(s.server.waitForRequests(1));
    ASSERT_TRUE(s.runUntil([&] { return !s.asked(kDelete).empty(); }));
    const auto sent = s.server.requests().back();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.formValue("pkey"), "k+1");
    EXPECT_EQ(sent.formValue("sid"), "7");
    EXPECT_EQ(sent.formValue("topicid"), "3");
    EXPECT_EQ(sent.formValue("method"), "UpdateTopic");
    // A deletion while logged in shows no prompt.
    EXPECT_EQ(s.ui.findText("未登录状态，不能完成此状态"), nullptr) << "no dialog";
    // A tick replaces the list meanwhile: topic 3 now stands in row 0.
    s.setReply(kTopics, "0", "1", topicPage(3, 10));
    s.advance(5.0);
    // After the tick, topic 3 is in row 0 rather than row 2.
    ASSERT_TRUE(s.runUntil([&] { return pf::integerAt(s.tab->dataArray(1)[0], "topicid") == 3; }));
    s.server.release(kDelete);
    s.settle();
    // The answer removes the row by topic id, not by its old index: 10 rows become 9, and none of
    // them holds topic 3.
    ASSERT_EQ(s.tab->dataArray(1).size(), 9u);
    for (const auto& e : s.tab->dataArray(1)) EXPECT_NE(pf::integerAt(e, "topicid"), 3);
    EXPECT_NE(s.toast("删除成功!"), nullptr);
    // The success toast covers the screen, and the published segment stays selected.
    EXPECT_EQ(s.toast("删除成功!")->frame(), pf::Rect(0, 0, 320, 568));
    EXPECT_EQ(s.tab->currentIndex(), 1);
}

TEST(InteractionTab, DeletionResults) {
    struct Case {
        tk::Reply reply;
        const char* toast;
        size_t rows;
    };
    // Only result 1000 removes the row. 1004 and a non-JSON body report failure, and a dropped
    // connection asks to try again; all three keep ten rows.
    const std::vector<Case> cases{{tk::Reply::jsonText(R"({"result":1000})"), "删除成功!", 9},
                                  {tk::Reply::jsonText(R"({"result":1004})"), "删除失败!", 10},
                                  {tk::Reply::text("oops"), "删除失败!", 10},
                                  {tk::Reply::close(), "网络连接失败，请重试!", 10}};
    for (const auto& c : cases) {
        Scene s;
        s.open();
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.deletion = c.reply;
        }
        ASSERT_TRUE(s.ui.tapText("已发表"));
        s.settle();
        // The topic went away on the server before the answer came: nothing else is removed.
        s.tab->deleteTopicWithTopicDict(s.tab->dataArray(1)[4], 4);
        s.settle();
        EXPECT_NE(s.toast(c.toast), nullptr) << c.toast;
        EXPECT_EQ(s.tab->dataArray(1).size(), c.rows);
    }
    Scene s;
    s.open();
    pf::Value gone = pf::Value::object();
    gone["topicid"] = 999;
    // Topic 999 is in no row, so even with index 0 nothing is removed.
    s.tab->deleteTopicWithTopicDict(gone, 0);
    s.settle();
    EXPECT_EQ(s.tab->dataArray(1).size(), 10u);
}

TEST(InteractionTab, BlacklistingAPartnerIsConfirmed) {
    Scene s;
    s.open();
    pf::NotificationCenter::defaultCenter().post("isjoinblack");
    auto toast = s.toast("加入黑名单成功!!");
    ASSERT_NE(toast, nullptr);
    // The toast is centred: (568 − 60) / 2 = 254.
    EXPECT_EQ(toast->frame(), pf::Rect(0, (568 - 60) / 2, 320, 60));
}

TEST(InteractionTab, OperationsNothingReaches) {
    Scene s;
    s.open();
    struct Case {
        pf::Value count;
        const char* text;
        double width;
        bool hidden;
    };
    // Twelve shows at 21 wide, zero is hidden at 14, and a five-digit count shows three dots at
    // 42. The mark starts at 3 × 320 / 5 − 30 = 162.
    for (const Case& c : std::vector<Case>{{12, "12", 21, false}, {0, "0", 14, true}, {"12345", "...", 42, false}}) {
        pf::Value marks = pf::Value::object();
        marks["unreadlettercount"] = c.count;
        s.tab->initwithIndexBtn(3, marks);
        EXPECT_EQ(s.tab->markLabel()->frame(), pf::Rect(3 * 320 / 5.0 - 30, 2, c.width, 14));
        EXPECT_EQ(s.tab->markLabel()->text(), c.text);
        EXPECT_EQ(s.tab->markLabel()->isHidden(), c.hidden);
    }

    // While the list has rows, the failure view of list 1 stays hidden; after logout empties the
    // lists, the same call shows it.
    s.tab->dataRequestFailed(2);
    EXPECT_TRUE(s.tab->requestFailedView(1)->isHidden()) << "the list has rows";
    pf::NotificationCenter::defaultCenter().post("islogout");
    s.tab->dataRequestFailed(2);
    EXPECT_FALSE(s.tab->requestFailedView(1)->isHidden());

    auto pager = pf::ScrollView::create({0, 0, 320, 100});
    pager->setContentSize({4 * 320, 100});
    // An offset of two screens selects segment 2 when scrolling stops.
    pager->setContentOffset({2 * 320, 0});
    s.tab->scrollViewDidEndDecelerating(*pager);
    EXPECT_EQ(s.tab->currentIndex(), 2);

    // Opens the own-topics page with the given type, pushed onto the tab's navigation controller.
    s.tab->enterLunTanMeViewControllerWithType(2);
    s.advance(1);
    auto mine = std::dynamic_pointer_cast<QBLunTanMeViewController>(s.nav->topViewController());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->type(), 2);
    EXPECT_EQ(mine->nibName(), "QBLunTanMeViewController");
}

} // namespace interaction_tab_test
