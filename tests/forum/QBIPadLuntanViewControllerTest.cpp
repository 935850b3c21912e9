// The tablet forum list in its tab against a loopback server: start-up, reply codes and
// toasts, paging, the timer, the counters, login and logout, deleting own topics, and the
// panels it lays over the tab.
#include "account/AccountNotifications.h"
#include "data/QBCalculateSizeTool.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "forum/FaBiaoTableViewCell.h"
#include "forum/HuaTiTableViewCell.h"
#include "forum/HuiFuTableViewCell.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/QBIPadLuntanDetailViewController.h"
#include "forum/QBIPadLuntanViewController.h"
#include "forum/QBIPadPostViewController.h"
#include "forum/WDImageViewController.h"
#include "messages/SixinTableViewIpadCell.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/QBiPadTopBar.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qbipad_luntan_view_controller_test {

constexpr const char* kTopics = "/mivost/topic";
constexpr const char* kLetters = "/mivost/GetMyLetterList";
constexpr const char* kDelete = "/mivost/UpdateTopic";
constexpr const char* kCounts = "/mivost/GetAllUnreadedInfoCount";

// A page of `rows` topics whose ids start at `first`.
tk::Reply topicPage(int first, int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = "1000";
    r["topiclist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value t = pf::Value::object();
        t["topicid"] = first + i;
        t["topictitle"] = "topic " + std::to_string(first + i);
        t["topiccontent"] = "body";
        t["remark"] = "reply";
        t["userid"] = 7;
        r["topiclist"].push_back(t);
    }
    return tk::Reply::json(r);
}

tk::Reply letterPage(int rows) {
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["letterlist"] = pf::Value::array();
    for (int i = 0; i < rows; ++i) {
        pf::Value l = pf::Value::object();
        l["senduserid"] = 100 + i;
        l["besenduserid"] = 7;
        l["singername"] = "partner " + std::to_string(i);
        l["msgtext"] = "hi";
        l["createtime"] = "0";
        l["unreadlettercount"] = "0";
        r["letterlist"].push_back(l);
    }
    return tk::Reply::json(r);
}

tk::Reply counts(int letters, int comments) {
    pf::Value r = pf::Value::object();
    r["result"] = "1000";
    r["unreadlettercount"] = std::to_string(letters);
    r["unreadcommentcount"] = comments;
    return tk::Reply::json(r);
}

// What the server's handlers read goes before the server, so it outlives the server's thread.
struct ServerFirst {
    std::map<std::string, tk::Reply> replies;
    tk::Reply deletion = tk::Reply::jsonText(R"({"result":"1000"})");
    tk::Reply unread = counts(3, 5);
    std::mutex mutex;
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool loggedIn = true) : tk::TestScene({.tablet = true, .serverHost = server.host()}) {
        if (loggedIn) signIn();
        // Sixty topics in each topic list over two pages, five letters.
        for (const std::string type : {"", "0", "1"}) {
            setReply(kTopics, type, "1", topicPage(1, 50));
            setReply(kTopics, type, "2", topicPage(51, 10));
        }
        setReply(kLetters, "", "1", letterPage(5));
        server.route(kTopics, [this](const tk::RecordedRequest& r) { return answer(kTopics, r); });
        server.route(kLetters, [this](const tk::RecordedRequest& r) { return answer(kLetters, r); });
        server.route(kDelete, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return deletion;
        });
        server.route(kCounts, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return unread;
        });
    }
    static void signIn() {
        pf::Value record = pf::Value::object();
        record["sid"] = "7";
        record["pkey"] = "k+1";
        WDUserManager::setLocalUserInfo(record);
    }
    tk::Reply answer(const std::string& path, const tk::RecordedRequest& r) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = replies.find(path + "|" + r.queryValue("type") + "|" + r.queryValue("pageno"));
        if (it != replies.end()) return it->second;
        return tk::Reply::jsonText(path == kLetters ? R"({"result":1000,"letterlist":[]})"
                                                    : R"({"result":1000,"topiclist":[]})");
    }
    void setReply(const std::string& path, const std::string& type, const std::string& page, tk::Reply reply) {
        std::lock_guard<std::mutex> lock(mutex);
        replies.insert_or_assign(path + "|" + type + "|" + page, std::move(reply));
    }
    void open(bool wait = true) {
        hudong = QBHudongViewController_iPad::initWithNibName("QBHudongViewController_iPad");
        window->setRootViewController(hudong);
        list = hudong->luntanVC();
        advance(0.001);
        if (wait) settle();
    }
    void settle() {
        ASSERT_TRUE(runUntil([&] { return !list->isBusy(); }));
        advance(0.001);
    }
    std::vector<std::string> asked(const std::string& path) const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r.target);
        return out;
    }
    // Pages asked of a topic list by its type ("" all topics) or of the letters.
    std::vector<std::string> pagesAsked(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if ((r.path == kTopics && r.queryValue("type") == type) || (type == "letters" && r.path == kLetters))
                out.push_back(r.queryValue("pageno"));
        return out;
    }
    bool dragToEnd(int index) {
        auto& table = *list->table(index);
        return ui.drag(table, {0, std::max(0.0, table.contentSize().height - table.frame().height()) + 90});
    }
    std::shared_ptr<CustomAlertView> toast(const std::string& text) const {
        return tk::UIDriver::enclosing<CustomAlertView>(ui.findText(text));
    }
    std::string dialogMessage() const {
        std::string out;
        for (const auto& d : ui.dialogs())
            if (auto alert = std::dynamic_pointer_cast<pf::AlertView>(d)) out = alert->message();
        return out;
    }
    void show(int index) {
        list->changeShowWithIndex(index);
        advance(0.3);
    }
    std::shared_ptr<QBHudongViewController_iPad> hudong;
    std::shared_ptr<QBIPadLuntanViewController> list;
};

TEST(TabletForumList, StartUpAsksEachListInItsOrder) {
    {
        Scene s;
        s.server.hold(kTopics);
        s.server.hold(kLetters);
        s.open(false);
        ASSERT_TRUE(s.runUntil([&] { return s.asked(kTopics).size() == 3 && s.asked(kLetters).size() == 1; }));
        auto topics = s.asked(kTopics);
        std::sort(topics.begin(), topics.end());
        const std::string base = "/mivost/topic?method=topic&pagesize=50&pageno=1&";
        EXPECT_EQ(topics, (std::vector<std::string>{base + "sid=7&type=0&currentuserid=7&versiontype=2",
                                                    base + "sid=7&type=1&currentuserid=7&versiontype=2",
                                                    base + "versiontype=2&currentuserid=7"}));
        EXPECT_EQ(s.asked(kLetters).at(0), "/mivost/GetMyLetterList?currentuserid=7&pkey=k%2B1&pagesize=50&pageno=1");
        ASSERT_TRUE(s.runUntil([&] { return s.asked(kCounts).size() == 1; }));
        EXPECT_EQ(s.asked(kCounts).at(0), "/mivost/GetAllUnreadedInfoCount?currentuserid=7&pkey=k%2B1");
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(s.list->isLoading(i)) << i;
            EXPECT_EQ(s.list->table(i)->contentInset().top, 65) << i;
            EXPECT_EQ(s.list->table(i)->contentOffset().y, -65) << i;
            EXPECT_EQ(s.list->header(i)->state(), NIVRefreshTableHeaderView::kLoading) << i;
        }
        ASSERT_TRUE(s.list->requestSixinTimer() && s.list->requestSixinTimer()->isValid());
        EXPECT_EQ(s.list->requestSixinTimer()->interval(), 3.0);
        s.server.release(kTopics);
        s.server.release(kLetters);
        s.settle();
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(s.list->isLoading(i));
        EXPECT_EQ(s.list->dataArray(0).size(), 50u);
        EXPECT_EQ(s.list->dataArray(3).size(), 5u);
        EXPECT_EQ(s.list->page(1), 2);
    }
    {
        Scene s(false);
        s.server.hold(kTopics);
        s.open(false);
        ASSERT_TRUE(s.runUntil([&] { return s.asked(kTopics).size() == 1; }));
        EXPECT_EQ(s.asked(kTopics).at(0),
                  "/mivost/topic?method=topic&pagesize=50&pageno=1&versiontype=2&currentuserid=0");
        EXPECT_TRUE(s.list->isLoading(0));
        for (int i = 1; i < 4; ++i) {
            EXPECT_FALSE(s.list->isLoading(i));
            EXPECT_EQ(s.list->table(i)->contentInset().top, 0);
        }
        s.server.release(kTopics);
        s.settle();
        // Logged-out ticks send nothing.
        const size_t before = s.server.requestCount();
        s.advance(7);
        EXPECT_EQ(s.server.requestCount(), before);
        EXPECT_TRUE(s.asked(kLetters).empty());
        EXPECT_TRUE(s.asked(kCounts).empty());
    }
}

TEST(TabletForumList, TheTabLaysTheListBelowItsBarsAndLogsItsPage) {
    struct Case {
        const char* version;
        pf::Rect frame;
    };
    for (const Case& c : std::vector<Case>{{"", {108, 70, 916, 698}}, {"6.1", {108, 50, 916, 738}}}) {
        ServerFirst server;
        tk::TestScene s({.tablet = true, .serverHost = server.server.host(), .systemVersion = c.version});
        auto hudong = QBHudongViewController_iPad::initWithNibName("QBHudongViewController_iPad");
        s.window->setRootViewController(hudong);
        s.advance(0.01);
        EXPECT_EQ(hudong->luntanVC()->view()->frame(), c.frame) << c.version;
        EXPECT_EQ(hudong->luntanVC()->view()->superview(), hudong->view().get());
        EXPECT_EQ(hudong->luntanVC()->hudong(), hudong);
        EXPECT_EQ(hudong->topbar()->superview(), hudong->view().get());
        const double next = hudong->luntanVC()->requestSixinTimer()->fireDate();
        hudong->viewWillAppear(false);
        const auto log = pf::Analytics::shared().pageLog();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
                  (std::vector<std::string>{"begin lumo_ipad_hudong_luntan_in", "end lumo_ipad_hudong_luntan_out"}));
        // The list is not told: its timer keeps its pace.
        EXPECT_EQ(hudong->luntanVC()->requestSixinTimer()->fireDate(), next);
    }
}

TEST(TabletForumList, ReplyCodesAndFailures) {
    struct Case {
        tk::Reply reply;
        const char* toast; // "" for none
        size_t rows;
    };
    const std::vector<Case> cases{
        {topicPage(101, 3), "", 3},
        {tk::Reply::jsonText(R"({"result":1010})"), QBIPadLuntanViewController::kLoginExpired, 50},
        {tk::Reply::jsonText(R"({"result":"1234"})"), "", 50},
        {tk::Reply::text("<html>"), "", 50},
        {tk::Reply::close(), QBIPadLuntanViewController::kNoNetwork, 50},
    };
    for (const auto& c : cases) {
        Scene s;
        s.open();
        s.setReply(kTopics, "", "1", c.reply);
        s.list->nivRefreshTableDidTriggerRefresh(0);
        s.settle();
        EXPECT_EQ(s.list->dataArray(0).size(), c.rows) << c.toast;
        EXPECT_EQ(s.list->page(0), c.rows == 3 ? 2 : 1);
        EXPECT_FALSE(s.list->isLoading(0));
        EXPECT_TRUE(s.list->loadingView()->isHidden());
        for (const char* text : {QBIPadLuntanViewController::kLoginExpired, QBIPadLuntanViewController::kNoNetwork}) {
            auto toast = s.toast(text);
            EXPECT_EQ(toast != nullptr, std::string(text) == c.toast) << text;
            if (toast) {
                EXPECT_EQ(toast->frame(), pf::Rect(0, 354, 916, 60));
            }
        }
    }
}

TEST(TabletForumList, PagingAppendsAndAnEmptyPageKeepsItsPlace) {
    Scene s;
    s.open();
    ASSERT_TRUE(s.dragToEnd(0));
    s.settle();
    EXPECT_EQ(s.list->dataArray(0).size(), 60u);
    EXPECT_EQ(s.list->page(0), 3);
    ASSERT_TRUE(s.dragToEnd(0));
    s.settle();
    EXPECT_EQ(s.list->dataArray(0).size(), 60u);
    EXPECT_EQ(s.list->page(0), 3);
    std::shared_ptr<CustomAlertView> none;
    for (const auto& v : s.list->table(0)->subviews())
        if (auto t = std::dynamic_pointer_cast<CustomAlertView>(v)) none = t;
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->frame(), pf::Rect(0, 150, 586, 40));
    // Out of sight at the end of the list, so looked up by hand.
    std::function<bool(const pf::View&)> says = [&](const pf::View& v) {
        auto* label = dynamic_cast<const pf::Label*>(&v);
        if (label && label->text() == QBIPadLuntanViewController::kNoData) return true;
        return std::any_of(v.subviews().begin(), v.subviews().end(), [&](const auto& sub) { return says(*sub); });
    };
    EXPECT_TRUE(says(*none));
    ASSERT_TRUE(s.dragToEnd(0));
    s.settle();
    EXPECT_EQ(s.pagesAsked(""), (std::vector<std::string>{"1", "2", "3", "3"}));
    // A pull replaces the rows with the first page.
    s.list->nivRefreshTableDidTriggerRefresh(0);
    s.settle();
    EXPECT_EQ(s.list->dataArray(0).size(), 50u);
    EXPECT_EQ(s.pagesAsked("").back(), "1");
}

TEST(TabletForumList, ADragWhileTheListLoadsSendsNothing) {
    Scene s;
    s.open();
    s.server.hold(kTopics);
    ASSERT_TRUE(s.dragToEnd(0));
    ASSERT_TRUE(s.runUntil([&] { return s.pagesAsked("").size() == 2; }));
    EXPECT_FALSE(s.list->loadingView()->isHidden());
    ASSERT_TRUE(s.dragToEnd(0));
    s.advance(0.5);
    s.server.release(kTopics);
    s.settle();
    EXPECT_EQ(s.pagesAsked(""), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(s.list->dataArray(0).size(), 60u);
}

TEST(TabletForumList, RowsAndTheirHeights) {
    Scene s;
    s.setReply(kTopics, "0", "1", tk::Reply::jsonText(R"({"result":1000,"topiclist":[{"topictitle":"t",
        "topiccontent":"一段很长的内容，一段很长的内容，一段很长的内容，一段很长的内容，一段很长的内容，一段很长的内容"}]})"));
    s.setReply(kTopics, "1", "1", tk::Reply::jsonText(R"({"result":1000,"topiclist":[{"remark":"好"}]})"));
    s.open();
    const pf::IndexPath first{0, 0};
    auto height = [&](int i) { return s.list->tableViewHeightForRowAtIndexPath(*s.list->table(i), first); };
    EXPECT_EQ(height(0), 86);
    EXPECT_EQ(height(1), QBCalculateSizeTool::calculateFabiaoCellHeightWithDict(s.list->dataArray(1)[0]));
    EXPECT_EQ(height(2), QBCalculateSizeTool::calculateHuifuCellHeightWithDict(s.list->dataArray(2)[0]));
    EXPECT_EQ(height(3), 95);
    EXPECT_NE(std::dynamic_pointer_cast<HuaTiTableViewCell>(s.list->tableViewCellForRowAtIndexPath(*s.list->table(0), first)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<FaBiaoTableViewCell>(s.list->tableViewCellForRowAtIndexPath(*s.list->table(1), first)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<HuiFuTableViewCell>(s.list->tableViewCellForRowAtIndexPath(*s.list->table(2), first)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SixinTableViewIpadCell>(s.list->tableViewCellForRowAtIndexPath(*s.list->table(3), first)), nullptr);
}

TEST(TabletForumList, ButtonsShowTheirListsUnderTheMarker) {
    Scene s;
    s.open();
    const size_t before = s.server.requestCount();
    const char* names[] = {"allButton", "alreadyPublishButton", "myCommentButton", "sixinButton"};
    for (int i : {2, 1, 3, 0}) {
        ASSERT_TRUE(s.ui.tapName(names[i]));
        EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*s.list->slideView()), 0.2);
        s.advance(0.3);
        EXPECT_EQ(s.list->slideView()->frame(), pf::Rect(30 + 110 * i, 52, 110, 10));
        EXPECT_EQ(s.list->currentSelectedIndex(), i);
        for (int j = 0; j < 4; ++j) EXPECT_EQ(s.list->table(j)->isHidden(), j != i) << i << " " << j;
    }
    EXPECT_EQ(s.server.requestCount(), before) << "showing asks nothing";
    // The edit toggle works on the all-topics table, which offers no deletion.
    s.list->editButtonClick();
    EXPECT_TRUE(s.list->table(0)->isEditing());
    EXPECT_FALSE(s.list->tableViewCanEditRowAtIndexPath(*s.list->table(0), pf::IndexPath{0, 0}));
    s.list->editButtonClick();
    EXPECT_FALSE(s.list->table(0)->isEditing());
}

TEST(TabletForumList, LoggedOutButtonsAskToLogIn) {
    struct Case {
        const char* button;
        const char* text;
    };
    const std::vector<Case> cases{{"alreadyPublishButton", "您需要登录才能查看已发表的帖子"},
                                  {"myCommentButton", "您需要登录才能查看已回复的帖子"},
                                  {"sixinButton", "您需要登录才能查看私信"},
                                  {"writeButton", "您需要登录才能发表帖子"}};
    for (const auto& c : cases) {
        Scene s(false);
        auto app = AppDelegate::create();
        pf::Application::shared().setDelegate(app);
        app->setWindow(s.window);
        app->loadIPadTabBar();
        app->tabBarController()->setSelectedIndex(4);
        s.open();
        ASSERT_TRUE(s.ui.tapName(c.button));
        s.advance(0.5);
        EXPECT_EQ(s.dialogMessage(), c.text);
        EXPECT_EQ(s.list->currentSelectedIndex(), 0);
        EXPECT_EQ(s.list->postVC()->viewIfLoaded() ? s.list->postVC()->view()->superview() : nullptr, nullptr);
        ASSERT_TRUE(s.ui.tapDialogButton("马上登录"));
        s.advance(0.5);
        EXPECT_EQ(app->tabBarController()->selectedIndex(), 0) << c.button;
        pf::Application::shared().setDelegate(nullptr);
    }
}

TEST(TabletForumList, TimerRefreshesOnlyAVisiblePublishedOrLettersList) {
    Scene s;
    s.open();
    s.advance(3.1);
    s.settle();
    EXPECT_EQ(s.pagesAsked("").size(), 1u) << "all topics are not refreshed";
    s.show(1);
    ASSERT_TRUE(s.dragToEnd(1));
    s.settle();
    ASSERT_EQ(s.list->dataArray(1).size(), 60u);
    const size_t published = s.pagesAsked("0").size();
    s.advance(3.0);
    s.settle();
    EXPECT_GT(s.pagesAsked("0").size(), published);
    EXPECT_EQ(s.pagesAsked("0").back(), "1");
    EXPECT_EQ(s.list->dataArray(1).size(), 50u) << "the dragged page is gone";
    s.show(2);
    const size_t replied = s.pagesAsked("1").size();
    s.advance(6.1);
    s.settle();
    EXPECT_EQ(s.pagesAsked("1").size(), replied);
    s.show(3);
    const size_t letters = s.pagesAsked("letters").size();
    s.advance(3.0);
    s.settle();
    EXPECT_GT(s.pagesAsked("letters").size(), letters);
    EXPECT_EQ(s.pagesAsked("letters").back(), "1");
    EXPECT_EQ(s.pagesAsked("").size(), 1u);
}

TEST(TabletForumList, CountersShowUnreadCountsOrHide) {
    Scene s;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.unread = counts(2, 7);
    }
    s.open();
    ASSERT_TRUE(s.runUntil([&] { return !s.list->unReadSixinLabel()->isHidden(); }));
    EXPECT_EQ(s.list->unReadSixinLabel()->text(), "(2)");
    EXPECT_EQ(s.list->publishedLabel()->text(), "(7)");
    EXPECT_FALSE(s.list->publishedLabel()->isHidden());
    struct Case {
        const char* letters;
        int comments;
    };
    for (const Case& c : std::vector<Case>{{"0", 0}, {"1", 0}, {"0", 12}, {"x", 3}}) {
        pf::Value info = pf::Value::object();
        info["result"] = "1000";
        info["unreadlettercount"] = c.letters;
        info["unreadcommentcount"] = c.comments;
        pf::NotificationCenter::defaultCenter().post(AppDelegate::kGetAllUnreadedInfoCountNotification, info);
        const bool letters = std::string(c.letters) == "1";
        EXPECT_EQ(s.list->unReadSixinLabel()->isHidden(), !letters) << c.letters;
        if (letters) {
            EXPECT_EQ(s.list->unReadSixinLabel()->text(), "(1)");
        }
        EXPECT_EQ(s.list->publishedLabel()->isHidden(), c.comments == 0);
        if (c.comments) {
            EXPECT_EQ(s.list->publishedLabel()->text(), "(" + std::to_string(c.comments) + ")");
        }
    }
}

TEST(TabletForumList, LogoutEmptiesOwnListsAndLoginLoadsThem) {
    Scene s;
    s.open();
    ASSERT_TRUE(s.runUntil([&] { return !s.list->publishedLabel()->isHidden(); }));
    s.show(3);
    WDUserManager::setLocalUserInfo(pf::Value::object());
    pf::NotificationCenter::defaultCenter().post(AccountNotifications::kLogout);
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(s.list->dataArray(i).empty()) << i;
        EXPECT_EQ(s.list->page(i), 0);
        EXPECT_FALSE(s.list->isLoading(i));
        EXPECT_EQ(s.list->table(i)->contentInset().top, 0);
        EXPECT_EQ(s.list->table(i)->numberOfRowsInSection(0), 0);
    }
    EXPECT_EQ(s.list->dataArray(0).size(), 50u);
    EXPECT_EQ(s.list->currentSelectedIndex(), 0);
    EXPECT_FALSE(s.list->table(0)->isHidden());
    for (const auto& label : {s.list->publishedLabel(), s.list->unReadSixinLabel()}) {
        EXPECT_EQ(label->text(), "(0)");
        EXPECT_TRUE(label->isHidden());
    }

    Scene::signIn();
    const size_t countsAsked = s.asked(kCounts).size();
    s.server.hold(kTopics);
    s.server.hold(kLetters);
    pf::NotificationCenter::defaultCenter().post(AccountNotifications::kLogin);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(s.list->page(i), 1);
        EXPECT_TRUE(s.list->isLoading(i));
        EXPECT_EQ(s.list->table(i)->contentOffset().y, -65);
        EXPECT_EQ(s.list->header(i)->state(), NIVRefreshTableHeaderView::kLoading);
    }
    s.server.release(kTopics);
    s.server.release(kLetters);
    s.settle();
    EXPECT_EQ(s.list->dataArray(1).size(), 50u);
    EXPECT_EQ(s.list->dataArray(2).size(), 50u);
    EXPECT_EQ(s.list->dataArray(3).size(), 5u);
    EXPECT_TRUE(s.runUntil([&] { return s.asked(kCounts).size() > countsAsked; }));
}

TEST(TabletForumList, DeletingAnOwnTopicRemovesItByItsId) {
    Scene s;
    s.open();
    EXPECT_FALSE(s.ui.swipeToDelete(*s.list->table(0), pf::IndexPath{0, 0}));
    s.show(1);
    ASSERT_TRUE(s.ui.swipeToDelete(*s.list->table(1), pf::IndexPath{0, 3}));
    EXPECT_EQ(s.list->table(1)->deleteConfirmationTitle(), " 删  除 ");
    s.server.hold(kDelete);
    ASSERT_TRUE(s.ui.tapDeleteConfirmation(*s.list->table(1)));
    ASSERT_TRUE(s.runUntil([&] { return !s.asked(kDelete).empty(); }));
    EXPECT_FALSE(s.list->deletingView()->isHidden());
    tk::RecordedRequest sent;
    for (const auto& r : s.server.requests())
        if (r.path == kDelete) sent = r;
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "pkey=k%2B1&sid=7&topicid=4&method=UpdateTopic");
    // A tick replaces the list meanwhile: topic 4 now stands in row 0.
    s.setReply(kTopics, "0", "1", topicPage(4, 50));
    s.advance(3.0);
    ASSERT_TRUE(s.runUntil([&] { return pf::integerAt(s.list->dataArray(1)[0], "topicid") == 4; }));
    s.server.release(kDelete);
    s.settle();
    ASSERT_EQ(s.list->dataArray(1).size(), 49u);
    EXPECT_EQ(pf::integerAt(s.list->dataArray(1)[0], "topicid"), 5);
    EXPECT_EQ(s.dialogMessage(), "删帖成功");
    EXPECT_TRUE(s.list->deletingView()->isHidden());
    EXPECT_EQ(s.list->currentSelectedIndex(), 1);
}

TEST(TabletForumList, DeletionOutcomes) {
    struct Case {
        tk::Reply reply;
        const char* dialog;
        int64_t topic; // the deleted topic's id
        size_t rows;
    };
    const std::vector<Case> cases{{tk::Reply::jsonText(R"({"result":1000})"), "删帖成功", 5, 49},
                                  {tk::Reply::jsonText(R"({"result":1000})"), "删帖成功", 999, 50},
                                  {tk::Reply::jsonText(R"({"result":1004})"), "删帖失败", 5, 50},
                                  {tk::Reply::text("oops"), "删帖失败", 5, 50},
                                  {tk::Reply::close(), "删帖失败，请检查网络连接", 5, 50}};
    for (const auto& c : cases) {
        Scene s;
        s.open();
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.deletion = c.reply;
        }
        s.show(1);
        pf::Value topic = pf::Value::object();
        topic["topicid"] = c.topic;
        s.list->deleteTopicWithTopicDict(topic, 4);
        s.settle();
        EXPECT_EQ(s.dialogMessage(), c.dialog);
        EXPECT_EQ(s.list->dataArray(1).size(), c.rows) << c.dialog;
        EXPECT_TRUE(s.list->deletingView()->isHidden());
        // The marker goes back under the published button a moment later.
        s.list->slideView()->setFrame({0, 52, 110, 10});
        s.advance(0.25);
        EXPECT_EQ(s.list->slideView()->frame().x(), std::string(c.dialog).find("网络") == std::string::npos ? 140 : 0);
    }
}

TEST(TabletForumList, ALetterRowOpensAConversationOverACover) {
    Scene s;
    s.open();
    s.show(3);
    ASSERT_TRUE(s.ui.tapRow(*s.list->table(3), pf::IndexPath{0, 1}));
    auto cover = s.list->coverView();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->superview(), s.window.get());
    EXPECT_EQ(cover->frame(), pf::Rect(0, 0, 1024, 768));
    EXPECT_EQ(cover->alpha(), 0.5);
    auto conversation = s.list->directViewController();
    ASSERT_NE(conversation, nullptr);
    auto panel = conversation->view();
    EXPECT_EQ(panel->superview(), s.window.get());
    EXPECT_EQ(panel->frame().x(), 574);
    EXPECT_EQ(panel->frame().width(), 450);
    EXPECT_EQ(conversation->type(), 1);
    EXPECT_EQ(conversation->user().singername, "partner 1");
    EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*panel), 0.2);
    s.advance(0.1);
    EXPECT_TRUE(s.asked("/mivost/GetLetterList").empty()) << "loads once faded in";
    s.advance(0.15);
    EXPECT_TRUE(s.runUntil([&] { return !s.asked("/mivost/GetLetterList").empty(); }));

    const size_t letters = s.pagesAsked("letters").size();
    const size_t countsAsked = s.asked(kCounts).size();
    ASSERT_TRUE(s.ui.tap(*cover));
    EXPECT_FALSE(conversation->isPolling());
    EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*cover), 0.2);
    s.advance(0.3);
    s.settle();
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_EQ(s.pagesAsked("letters").size(), letters + 1);
    EXPECT_EQ(s.pagesAsked("letters").back(), "1");
    EXPECT_TRUE(s.runUntil([&] { return s.asked(kCounts).size() > countsAsked; }));
}

TEST(TabletForumList, TopicRowsOpenTheOnePanelOverTheTab) {
    Scene s;
    s.open();
    std::shared_ptr<QBIPadLuntanDetailViewController> first;
    struct Case {
        int list;
        int row;
    };
    for (const Case& c : std::vector<Case>{{2, 4}, {0, 1}, {1, 9}}) {
        s.show(c.list);
        ASSERT_TRUE(s.ui.tapRow(*s.list->table(c.list), pf::IndexPath{0, c.row}));
        const auto log = pf::Analytics::shared().pageLog();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
                  (std::vector<std::string>{"begin lumo_ipad_hudong_luntan_detail_in",
                                            "end lumo_ipad_hudong_luntan_detail_out"}));
        auto panel = s.list->luntanDetail();
        ASSERT_NE(panel, nullptr);
        if (!first) first = panel;
        EXPECT_EQ(panel, first) << "reused";
        EXPECT_EQ(panel->view()->superview(), s.hudong->view().get());
        EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*panel->view()), 0.2);
        EXPECT_EQ(panel->dataDictionary(), s.list->dataArray(c.list)[static_cast<size_t>(c.row)]);
        EXPECT_EQ(panel->type(), c.list);
        EXPECT_EQ(panel->hudong(), s.hudong) << "the report form needs the tab's view";
        EXPECT_EQ(panel->delegate().get(), static_cast<QBIPadLuntanDetailViewControllerDelegate*>(s.list.get()));
        EXPECT_EQ(s.list->indexOfRow(), c.row);
        s.advance(0.3);
        panel->dismiss();
        s.advance(0.5);
        s.settle();
    }
    // The panel's picture opens the overlay over the tab.
    ASSERT_TRUE(s.list->luntanDetail()->imageTap());
    s.list->luntanDetail()->imageTap()("http://" + s.server.host() + "/p.jpg?x=1", pf::Image::blank({1000, 500}, 1, "p"));
    ASSERT_NE(s.list->imageVC(), nullptr);
    EXPECT_EQ(s.list->imageVC()->view()->superview(), s.hudong->view().get());
}

TEST(TabletForumList, WriteAndEditOpenTheOneComposer) {
    Scene s;
    s.open();
    ASSERT_TRUE(s.ui.tapName("writeButton"));
    auto post = s.list->postVC();
    EXPECT_EQ(post->view()->superview(), s.hudong->view().get());
    EXPECT_EQ(tk::UIDriver::lastAnimationDuration(*post->view()), 0.2);
    EXPECT_FALSE(post->isEdit());
    EXPECT_EQ(post->hudong(), s.hudong);
    const auto log = pf::Analytics::shared().pageLog();
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
              (std::vector<std::string>{"begin lumo_ipad_hudong_luntan_post_in",
                                        "end lumo_ipad_hudong_luntan_post_out"}));
    s.advance(0.3);
    post->view()->removeFromSuperview();
    const pf::Value topic = s.list->dataArray(1)[0];
    s.list->ipadLuntanDetailViewControllerClickEditBtnWithDict(topic);
    EXPECT_EQ(s.list->postVC(), post);
    EXPECT_TRUE(post->isEdit());
    EXPECT_EQ(post->dataDictinary(), topic);
    EXPECT_EQ(post->view()->superview(), s.hudong->view().get());
}

TEST(TabletForumList, ReportsOfThePanelsRefreshTheirLists) {
    struct Case {
        void (QBIPadLuntanViewController::*report)();
        std::vector<std::string> lists; // types asked again from page 1
        bool counters;
    };
    const std::vector<Case> cases{{&QBIPadLuntanViewController::postSuccess, {"", "0"}, true},
                                  {&QBIPadLuntanViewController::praiseSuccess, {"", "1"}, false},
                                  {&QBIPadLuntanViewController::editPostSuccess, {"0"}, true}};
    for (const auto& c : cases) {
        Scene s;
        s.open();
        ASSERT_TRUE(s.runUntil([&] { return s.asked(kCounts).size() == 1; }));
        std::map<std::string, size_t> before;
        for (const std::string type : {"", "0", "1"}) {
            s.show(type.empty() ? 0 : type == "0" ? 1 : 2);
            ASSERT_TRUE(s.dragToEnd(type.empty() ? 0 : type == "0" ? 1 : 2));
            s.settle();
            before[type] = s.pagesAsked(type).size();
        }
        s.show(1);
        ((*s.list).*c.report)();
        s.settle();
        for (const std::string type : {"", "0", "1"}) {
            const bool asked = std::find(c.lists.begin(), c.lists.end(), type) != c.lists.end();
            EXPECT_EQ(s.pagesAsked(type).size(), before[type] + (asked ? 1 : 0)) << type;
            if (asked) {
                EXPECT_EQ(s.pagesAsked(type).back(), "1");
            }
        }
        if (c.counters) {
            EXPECT_TRUE(s.runUntil([&] { return s.asked(kCounts).size() == 2; }));
        }
        s.advance(0.5);
        if (!c.counters) {
            EXPECT_EQ(s.asked(kCounts).size(), 1u);
        }
    }
    Scene s;
    s.open();
    s.list->editPostSuccess();
    s.list->cancelPost();
    EXPECT_FALSE(s.list->editSuccess());
}

TEST(TabletForumList, ASuccessfulEditReopensItsRowWhileItIsInTheList) {
    auto opened = [] {
        size_t n = 0;
        for (const auto& line : pf::Analytics::shared().pageLog()) n += line == "begin lumo_ipad_hudong_luntan_detail_in";
        return n;
    };
    struct Case {
        int row;
        size_t reopened;
    };
    for (const Case& c : std::vector<Case>{{7, 1}, {55, 0}}) {
        Scene s;
        s.open();
        s.show(1);
        ASSERT_TRUE(s.dragToEnd(1));
        s.settle();
        ASSERT_EQ(s.list->dataArray(1).size(), 60u);
        ASSERT_TRUE(s.ui.tapRow(*s.list->table(1), pf::IndexPath{0, c.row}));
        const size_t before = opened();
        s.list->editPostSuccess();
        EXPECT_TRUE(s.list->editSuccess());
        s.settle();
        EXPECT_FALSE(s.list->editSuccess());
        EXPECT_EQ(opened(), before + c.reopened) << c.row;
        EXPECT_EQ(s.list->indexOfRow(), c.row);
        if (c.reopened) {
            EXPECT_EQ(s.list->luntanDetail()->dataDictionary(), s.list->dataArray(1)[7]);
            EXPECT_EQ(s.list->luntanDetail()->view()->superview(), s.hudong->view().get());
        }
    }
}

} // namespace qbipad_luntan_view_controller_test
