// The two message-centre hubs against a loopback server: the count request on every
// appearance, what they tell the shell, the badge of each count shape, the dialogs of an
// expired or unknown user and the lists their entries open.
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "messages/CommentListViewController.h"
#include "messages/MessageViewController.h"
#include "messages/QBCommentListViewController_ipad.h"
#include "messages/QBMessageListCell.h"
#include "messages/QBNotificationViewController_iPad.h"
#include "messages/SiXinViewController.h"
#include "messages/WDMessageCenterViewController.h"
#include "messages/WDMessageListViewController_ipad.h"
#include "messages/ZanListViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/QZAlertView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace message_hubs_test {

constexpr const char* kPath = "/mivost/GetAllUnreadedInfoCount";

// Every field is sent as a JSON string, and result defaults to "1000". The scene's default answer
// is counts("0", "3", "27", "1024"). BadgesForEachCountShape expects those four to show as "0"
// (hidden), "3", "27" and "...".
std::string counts(const std::string& comment, const std::string& praise, const std::string& letter,
                   const std::string& system, const std::string& result = "1000") {
    return R"({"result":")" + result + R"(","unreadcommentcount":")" + comment + R"(","unreadpraisecount":")" +
           praise + R"(","unreadlettercount":")" + letter + R"(","unreadsystemcount":")" + system + R"("})";
}

// Base classes are built in the order they are listed. Listing this base before TestScene makes
// the server exist before TestScene's constructor reads server.host().
struct ServerFirst {
    tk::FakeServer server;
};

// The hub under test is built by open(), not here. The constructor only prepares the things open()
// relies on: a logged-in user record, the count route and an observer of the "iscenter" notice.
struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool onTablet) : tk::TestScene({.tablet = onTablet, .serverHost = server.host()}), tablet(onTablet) {
        pf::Value record = pf::Value::object();
        // The user record's sid and pkey reappear in the request query. The first test expects
        // currentuserid=7&pkey=k in the target.
        record["sid"] = 7;
        record["pkey"] = "k";
        WDUserManager::setLocalUserInfo(record);
        // This is the answer for every appearance until a test calls setReply. It replaces the
        // empty 500 that reply starts with.
        setReply(tk::Reply::jsonText(counts("0", "3", "27", "1024")));
        // The route reads reply under the same mutex that setReply takes. A test can therefore
        // change the answer between appearances, and the next request picks it up.
        server.route(kPath, [this](const tk::RecordedRequest&) {
            std::lock_guard<std::mutex> lock(mutex);
            return reply;
        });
        // Each "iscenter" value is appended to said in arrival order. The tests compare the whole
        // sequence, so an extra or missing notice fails them.
        pf::NotificationCenter::defaultCenter().addObserver(token, "iscenter", [this](const pf::Notification& n) {
            said.push_back(pf::textAt(n.userInfo, "iscenter"));
        });
    }
    // The route reads members of this scene: the server stops before they go.
    ~Scene() { server.stop(); }
    void setReply(tk::Reply r) {
        std::lock_guard<std::mutex> lock(mutex);
        reply = std::move(r);
    }
    // The hub is pushed above a blank root controller, so it can be popped and an entry's list can
    // be popped back to it. settle waits for one answer on the tablet and two on the phone,
    // because the phone asks twice on its first appearance.
    void open() {
        if (tablet) padHub = WDMessageListViewController_ipad::initWithNibName("WDMessageListViewController_ipad");
        else phoneHub = MessageViewController::initWithNibName("MessageViewController");
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(hub(), false);
        settle(tablet ? 1 : 2);
    }
    // This returns whichever hub open() created, as the shared base type, so tests can compare it
    // with the navigation stack.
    std::shared_ptr<pf::ViewController> hub() const {
        return tablet ? std::static_pointer_cast<pf::ViewController>(padHub) : phoneHub;
    }
    // Only requests to the count path are counted. Requests made by the lists an entry opens are
    // left out.
    size_t asked() const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == kPath ? 1 : 0;
        return n;
    }
    int handled() const { return tablet ? padHub->repliesHandled() : phoneHub->repliesHandled(); }
    // Waits for the n-th answer to be applied.
    void settle(int n) {
        // An ASSERT inside this void helper ends only settle. The calling test records the failure
        // and carries on.
        ASSERT_TRUE(runUntil([&] { return handled() >= n; }));
        // After the answer is applied, the clock moves one millisecond so work queued by the
        // answer can run before the checks.
        advance(0.001);
    }
    // On the tablet the badge is the count label of table cell i. On the phone it is the hub's
    // i-th number label.
    std::shared_ptr<pf::Label> badge(int i) const {
        return tablet ? padHub->cell(i)->countLabel() : phoneHub->numberLabel(i);
    }
    // The phone opens an entry with its button; the tablet taps row i of section 0. Both return
    // false when the tap cannot be made.
    bool openEntry(int i) {
        if (!tablet) return ui.tap(phoneHub->entryButton(i));
        return ui.tapRow(*padHub->tableView(), {0, i});
    }
    bool tablet;
    std::shared_ptr<MessageViewController> phoneHub;
    std::shared_ptr<WDMessageListViewController_ipad> padHub;
    std::shared_ptr<pf::NavigationController> nav;
    tk::Reply reply = tk::Reply::empty(500);
    std::mutex mutex;
    std::vector<std::string> said;
    // This token is the owner handed to addObserver for the notice subscription.
    std::shared_ptr<int> token = std::make_shared<int>(0);
};

// The label is 12 pt system font, measured inside a 20 by 20 box. Expected badge widths are built
// from it: "27" is this width plus 12, and "..." is this width plus 18.
double textWidth(const std::string& text) {
    auto label = pf::Label::create({0, 0, 20, 20});
    label->setFont(pf::Font::systemFont(12));
    label->setText(text);
    return label->sizeThatFits({20, 20}).width;
}

// The phone asks twice when first shown and the tablet once. Each later appearance, such as coming
// back from an entry's list, adds one more request: three on the phone and two on the tablet.
TEST(MessageHubs, AskOnEveryAppearanceAndOnlyThePhoneTellsTheShell) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.open();
        EXPECT_EQ(s.asked(), tablet ? 1u : 2u);
        EXPECT_EQ(s.server.requests().front().target, "/mivost/GetAllUnreadedInfoCount?currentuserid=7&pkey=k");
        // Only the phone posts "iscenter". It posts "YES" when it appears and again when an entry
        // is opened.
        EXPECT_EQ(s.said, tablet ? std::vector<std::string>{} : std::vector<std::string>{"YES"});
        ASSERT_TRUE(s.openEntry(1));
        s.advance(1);
        EXPECT_NE(s.nav->topViewController(), s.hub());
        EXPECT_EQ(s.said, tablet ? std::vector<std::string>{} : (std::vector<std::string>{"YES", "YES"}));
        s.nav->popViewControllerAnimated(false);
        s.settle(tablet ? 2 : 3);
        EXPECT_EQ(s.asked(), tablet ? 2u : 3u);
        // Earlier notices are dropped so that only what leaving through leftButton posts is
        // checked. The phone is expected to post "NO".
        s.said.clear();
        ASSERT_TRUE(s.ui.tapName("leftButton"));
        s.advance(1);
        EXPECT_NE(s.nav->topViewController(), s.hub());
        EXPECT_EQ(s.said, tablet ? std::vector<std::string>{} : std::vector<std::string>{"NO"}) << tablet;
    }
}

// The four counts 0, 3, 27 and 1024 show four shapes. A zero is hidden. One digit gives a fixed
// 20-point circle. Two digits are the text width plus 12. Anything longer shows "..." at the text
// width plus 18. Every shown badge is 20 high with radius 10.
TEST(MessageHubs, BadgesForEachCountShape) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.open();
        struct Case {
            std::string text;
            double width;
        };
        const std::vector<Case> cases{{"0", 0}, {"3", 20}, {"27", textWidth("27") + 12}, {"...", textWidth("...") + 18}};
        for (int i = 0; i < 4; ++i) {
            auto b = s.badge(i);
            const Case& c = cases[static_cast<size_t>(i)];
            EXPECT_EQ(b->text(), c.text) << tablet << i;
            EXPECT_EQ(b->isHidden(), c.text == "0") << tablet << i;
            EXPECT_EQ(b->backgroundColor(), pf::Color::rgb(255, 206, 11));
            // A hidden zero badge has no size or position to check.
            if (c.text == "0") continue;
            EXPECT_DOUBLE_EQ(b->frame().width(), c.width) << tablet << i;
            EXPECT_DOUBLE_EQ(b->frame().height(), 20);
            EXPECT_DOUBLE_EQ(b->layer().cornerRadius(), 10);
            // Tablet badges share the right edge at 285. Phone badges are centred 70 points in
            // from the right edge of the hub's view.
            if (tablet) EXPECT_DOUBLE_EQ(b->frame().maxX(), 285) << i;
            else EXPECT_DOUBLE_EQ(b->frame().midX(), s.phoneHub->view()->frame().width() - 70) << i;
        }
    }
}

// A badge hidden for a zero must show again for a later non-zero count. A count dropping to zero
// must hide it: comments go from 0 to 5 and praise from 3 to 0.
TEST(MessageHubs, ABadgeHiddenForZeroShowsAgainForALaterCount) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.open();
        ASSERT_TRUE(s.badge(0)->isHidden());
        // The new answer is set before the hub reappears. settle then waits for the answer of that
        // reappearance, which is number 3 on the phone and number 2 on the tablet.
        s.setReply(tk::Reply::jsonText(counts("5", "0", "27", "1024")));
        ASSERT_TRUE(s.openEntry(1));
        s.advance(1);
        s.nav->popViewControllerAnimated(false);
        s.settle(tablet ? 2 : 3);
        EXPECT_FALSE(s.badge(0)->isHidden()) << tablet;
        EXPECT_EQ(s.badge(0)->text(), "5");
        EXPECT_TRUE(s.badge(1)->isHidden()) << tablet;
    }
}

TEST(MessageHubs, ResultCodesOtherThanSuccessLeaveTheBadges) {
    struct Case {
        tk::Reply reply;
        std::string dialog; // "" for none
    };
    // Results 1010 and 1006 each expect a single-button dialog with the given text. 1001, a
    // non-JSON body and an empty 500 expect no dialog. In every case the badges keep the first
    // answer's 3 and 27, even where the reply carries 9s.
    const std::vector<Case> cases{
        {tk::Reply::jsonText(counts("9", "9", "9", "9", "1010")), "登陆用户已过期，请重新登陆！"},
        {tk::Reply::jsonText(R"({"result":1006})"), "用户不存在！"},
        {tk::Reply::jsonText(counts("9", "9", "9", "9", "1001")), ""},
        {tk::Reply::jsonText("not json"), ""},
        {tk::Reply::empty(500), ""},
    };
    for (bool tablet : {false, true}) {
        for (const Case& c : cases) {
            Scene s(tablet);
            s.open();
            s.setReply(c.reply);
            // Calling viewWillAppear directly sends one more request without any navigation.
            s.hub()->viewWillAppear(false);
            s.settle(tablet ? 2 : 3);
            auto alert = s.ui.find<QZAlertView>();
            if (c.dialog.empty()) {
                EXPECT_EQ(alert, nullptr);
            } else {
                ASSERT_NE(alert, nullptr) << c.dialog;
                EXPECT_EQ(alert->alertContentLabel()->text(), c.dialog);
                EXPECT_EQ(alert->leftBtn()->title(pf::ControlState::Normal), "确定");
                // A missing right button, a hidden one or one taken out of the view tree all count
                // as no second button.
                EXPECT_TRUE(!alert->rightBtn() || alert->rightBtn()->isHidden() || !alert->rightBtn()->superview());
            }
            EXPECT_EQ(s.badge(1)->text(), "3") << tablet << c.dialog;
            EXPECT_EQ(s.badge(2)->text(), "27");
        }
    }
}

// A numeric result and a numeric count are read like their text forms. The reply is set before
// open() so the first answer is this one. The absent comment count leaves badge 0 hidden.
TEST(MessageHubs, ANumericSuccessCountsLikeItsText) {
    Scene s(true);
    s.setReply(tk::Reply::jsonText(R"({"result":1000,"unreadpraisecount":4})"));
    s.open();
    EXPECT_EQ(s.badge(1)->text(), "4");
    EXPECT_TRUE(s.badge(0)->isHidden());
}

TEST(MessageHubs, EachEntryPushesItsList) {
    using Check = std::function<bool(const std::shared_ptr<pf::ViewController>&)>;
    struct Case {
        bool tablet;
        int entry;
        Check is;
    };
    // Each case pairs a device and an entry with the controller type and nib name expected on top.
    // On the tablet, entries 1 and 2 reuse the phone's classes with an empty nib name.
    const std::vector<Case> cases{
        {false, 0, [](auto& c) { return std::dynamic_pointer_cast<CommentListViewController>(c) && c->nibName() == "CommentListViewController"; }},
        {true, 0, [](auto& c) { return std::dynamic_pointer_cast<QBCommentListViewController_ipad>(c) && c->nibName() == "QBCommentListViewController_ipad"; }},
        {false, 1, [](auto& c) { return std::dynamic_pointer_cast<ZanListViewController>(c) && c->nibName() == "ZanListViewController"; }},
        {false, 2, [](auto& c) { return std::dynamic_pointer_cast<SiXinViewController>(c) && c->nibName() == "SiXinViewController"; }},
        {false, 3, [](auto& c) { return std::dynamic_pointer_cast<WDMessageCenterViewController>(c) && c->nibName() == "WDMessageCenterViewController"; }},
        {true, 1, [](auto& c) { return std::dynamic_pointer_cast<ZanListViewController>(c) && c->nibName().empty(); }},
        {true, 2, [](auto& c) { return std::dynamic_pointer_cast<SiXinViewController>(c) && c->nibName().empty(); }},
        {true, 3, [](auto& c) { return std::dynamic_pointer_cast<QBNotificationViewController_iPad>(c) && c->nibName() == "QBNotificationViewController_iPad"; }},
    };
    for (const Case& c : cases) {
        Scene s(c.tablet);
        s.open();
        ASSERT_TRUE(s.openEntry(c.entry));
        s.advance(1);
        EXPECT_TRUE(c.is(s.nav->topViewController())) << c.tablet << c.entry;
    }
}

// The tablet table is checked for its frame, its four titled rows of height 52 and its reuse
// identifier. Each icon is centred at y 26, half the row height, and each title starts 5 points
// right of its icon.
TEST(MessageHubs, TheTabletTableAndItsRows) {
    Scene s(true);
    s.open();
    auto& table = *s.padHub->tableView();
    EXPECT_EQ(table.frame(), pf::Rect(92, 102, 318, 208));
    EXPECT_EQ(table.numberOfRowsInSection(0), 4);
    const std::vector<std::string> titles{"评论", "喜欢", "私信", "系统消息"};
    for (int i = 0; i < 4; ++i) {
        auto cell = s.padHub->cell(i);
        EXPECT_EQ(cell->titleLabel()->text(), titles[static_cast<size_t>(i)]);
        EXPECT_EQ(cell->reuseIdentifier(), "WDMessageListCell");
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().x(), cell->iconView()->frame().maxX() + 5);
        EXPECT_DOUBLE_EQ(cell->iconView()->frame().midY(), 26);
        EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({0, i}).height(), 52);
    }
}

// Both phone screens must post "NO" when popped together by popToRoot, not only through
// leftButton. The scene's own hub is never opened; each screen gets a fresh navigation stack.
TEST(MessageHubs, ThePhoneScreensTellTheShellTheyClosedHoweverTheyArePopped) {
    const std::vector<std::function<std::shared_ptr<pf::ViewController>()>> makers{
        [] { return MessageViewController::initWithNibName("MessageViewController"); },
        [] { return WDMessageCenterViewController::initWithNibName("WDMessageCenterViewController"); },
    };
    for (const auto& make : makers) {
        Scene s(false);
        auto screen = make();
        s.nav = pf::NavigationController::create(pf::ViewController::create());
        s.nav->setNavigationBarHidden(true);
        s.window->setRootViewController(s.nav);
        s.nav->pushViewController(screen, false);
        s.advance(0.001);
        // Notices posted on appearance are cleared so only the close is checked.
        s.said.clear();
        s.nav->popToRootViewControllerAnimated(false);
        s.advance(1);
        EXPECT_EQ(s.said, std::vector<std::string>{"NO"}) << screen->className();
    }
}

} // namespace message_hubs_test
