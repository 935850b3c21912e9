// The settings of a conversation against a loopback server: the layout on each device, the
// two confirmations, the partner sent and what each answer does.
#include "data/WDUserManager.h"
#include "messages/WDOtherSixinViewController.h"
#include "messages/WDOtherSixinViewControllerDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace conversation_settings_test {

// The two paths the settings panel posts to; send() holds and then releases both, so the same
// helper serves whichever row is confirmed.
constexpr const char* kDelete = "/mivost/DeleteLetterInfo";
constexpr const char* kBlack = "/mivost/InsertBlackList";

// Records each delegate call as a phrase, in order. The scene's "isjoinblack" observer appends to
// the same list, so a test can check the delegate call and the notification together, including
// their order.
struct Recorder : WDOtherSixinViewControllerDelegate {
    void WDOtherSixinViewControllerIsDelete(WDOtherSixinViewController*, bool on) override {
        said.push_back(on ? "deleted" : "not deleted");
    }
    void WDOtherSixinViewControllerIsJoinBlackList(WDOtherSixinViewController*, bool on) override {
        said.push_back(on ? "blacklisted" : "not blacklisted");
    }
    std::vector<std::string> said;
};

// Listed as the first base so that the FakeServer is built before tk::TestScene, whose initializer
// reads server.host(). Bases are constructed in declaration order and destroyed in reverse.
struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    // The local record gives sid 7 and pkey "k", which come back as the own id and pkey in every
    // form. The partner has senduserid "9" and besenduserid "7", so with own id 7 the other side
    // is 9. On a tablet the panel's view goes straight onto the screen; on a phone it is pushed
    // without animation.
    explicit Scene(bool tablet = false, int type = 0)
        : tk::TestScene({.tablet = tablet, .serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "k";
        WDUserManager::setLocalUserInfo(record);
        // The notification is recorded into the delegate's list, so the tests see delegate calls
        // and the notification as one ordered sequence.
        pf::NotificationCenter::defaultCenter().addObserver(
            token, "isjoinblack", [this](const pf::Notification&) { recorder->said.push_back("isjoinblack"); });
        settings = WDOtherSixinViewController::create();
        settings->setDelegate(recorder);
        SixinInfo user;
        user.senduserid = "9";
        user.besenduserid = "7";
        user.singername = "梅韵";
        settings->setUser(user);
        settings->setType(type);
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        if (tablet) {
            screen()->addSubview(settings->view());
        } else {
            nav->pushViewController(settings, false);
        }
        // Runs one short step so the panel's views exist and are laid out before a test reads any
        // frame.
        advance(0.001);
    }
    // Taps the row, then the confirmation's button.
    void confirm(const std::string& row, const std::string& button) {
        ASSERT_TRUE(ui.tapText(row));
        // The 0.2 s after each tap lets the confirmation appear before its button is searched for,
        // and then go away.
        advance(0.2);
        ASSERT_TRUE(ui.tapText(button));
        advance(0.2);
    }
    // Confirms the row and waits until its answer is handled.
    void send(const std::string& row) {
        // The request count before the confirmation lets the wait below end only once this
        // confirmation's own request has arrived.
        const size_t before = server.requests().size();
        // Held through the confirmation's own wait, so a quick answer cannot also finish the
        // panel's slide before the test looks.
        for (const char* path : {kDelete, kBlack}) server.hold(path);
        confirm(row, "确定");
        for (const char* path : {kDelete, kBlack}) server.release(path);
        // Done when the server holds a new request and the panel reports none under way, meaning
        // the answer has been handled.
        ASSERT_TRUE(runUntil([&] { return server.requests().size() > before && settings->requestsUnderWay() == 0; }));
        // A little more time, so toasts and delegate calls issued right after the answer are in
        // place when the test looks.
        advance(0.01);
    }
    bool shown(const std::string& text) const { return ui.findText(text) != nullptr; }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<WDOtherSixinViewController> settings;
    std::shared_ptr<pf::NavigationController> nav;
    std::shared_ptr<int> token = std::make_shared<int>(0);
};

// Phone: 320 by 568. Tablet: 768 high, with a panel width of 450 for type 0 and 500 for type 1.
// The content area starts at y 60 and fills the rest (568 - 60 = 508, 768 - 60 = 708). The avatar
// and both button rows keep the same places at every width.
TEST(ConversationSettings, LayoutOnThePhoneAndBothTabletWidths) {
    struct Case {
        bool tablet;
        int type;
        double width;
    };
    for (const Case& c : {Case{false, 0, 320}, Case{true, 0, 450}, Case{true, 1, 500}}) {
        Scene s(c.tablet, c.type);
        auto& v = *s.settings;
        EXPECT_EQ(v.view()->frame(), pf::Rect(0, 0, c.width, c.tablet ? 768 : 568)) << c.width;
        EXPECT_EQ(v.contentArea()->frame(), pf::Rect(0, 60, c.width, c.tablet ? 708 : 508)) << c.width;
        EXPECT_EQ(v.avatarView()->frame(), pf::Rect(28, 17, 67, 67)) << c.width;
        // 33.5 is half of the 67-point side, which makes the avatar a circle.
        EXPECT_DOUBLE_EQ(v.avatarView()->layer().cornerRadius(), 33.5);
        EXPECT_EQ(v.nameLabel()->frame(), pf::Rect(118, 42.5, 200, 17)) << c.width;
        EXPECT_EQ(v.nameLabel()->text(), "梅韵");
        // Each button's row spans the full panel width and is 51 high; the rows sit at y 125 and
        // 192.
        EXPECT_EQ(v.deleteButton()->superview()->frame(), pf::Rect(0, 125, c.width, 51)) << c.width;
        EXPECT_EQ(v.blacklistButton()->superview()->frame(), pf::Rect(0, 192, c.width, 51)) << c.width;
        EXPECT_NE(s.ui.findText("私信信息"), nullptr);
    }
}

TEST(ConversationSettings, CancelSendsNothingAndThePartnerIsTheOtherSide) {
    struct Case {
        const char* send;
        const char* besend;
        const char* other;
    };
    // The own id is 7. In the first case 7 is the receiver, so the partner is the sender 9. In the
    // second case 7 is the sender, so the partner is the receiver 12. The partner is the id that
    // is not the own one.
    for (const Case& c : {Case{"9", "7", "9"}, Case{"7", "12", "12"}}) {
        Scene s;
        SixinInfo user;
        user.senduserid = c.send;
        user.besenduserid = c.besend;
        s.settings->setUser(user);
        // Routes are in place before the cancels, so any request a cancel sent would be recorded
        // and seen by the empty check.
        s.server.route(kDelete, tk::Reply::jsonText(R"({"result":1001})"));
        s.server.route(kBlack, tk::Reply::jsonText(R"({"result":1011})"));
        s.confirm("删除聊天记录", "取消");
        s.confirm("加入黑名单", "取消");
        s.advance(1);
        EXPECT_TRUE(s.server.requests().empty());
        EXPECT_EQ(s.settings->requestsUnderWay(), 0);
        s.send("删除聊天记录");
        ASSERT_EQ(s.server.requests().size(), 1u);
        const auto del = s.server.lastRequest();
        EXPECT_EQ(del.method, "POST");
        EXPECT_EQ(del.path, kDelete);
        // The delete form names the own id "currentuserid", while the blacklist form below names
        // it "loginuserid".
        EXPECT_EQ(del.form, (tk::Pairs{{"currentuserid", "7"}, {"otheruserid", c.other}, {"pkey", "k"}}));
        s.advance(3);
        s.send("加入黑名单");
        ASSERT_EQ(s.server.requests().size(), 2u);
        EXPECT_EQ(s.server.lastRequest().path, kBlack);
        EXPECT_EQ(s.server.lastRequest().form, (tk::Pairs{{"loginuserid", "7"}, {"otheruserid", c.other}, {"pkey", "k"}}));
    }
}

// Result 1000, as a number or as a string, counts as success: the delegate hears "deleted" and the
// panel leaves. Result 1010 and a "null" body show the network toast and stay. A closed connection
// shows nothing and stays.
TEST(ConversationSettings, DeleteAnswers) {
    struct Case {
        bool tablet;
        tk::Reply reply;
        std::vector<std::string> said;
        const char* toast;
        bool leaves;
    };
    const std::vector<Case> cases{
        {false, tk::Reply::jsonText(R"({"result":1000})"), {"deleted"}, nullptr, true},
        {true, tk::Reply::jsonText(R"({"result":"1000"})"), {"deleted"}, nullptr, true},
        {false, tk::Reply::jsonText(R"({"result":1010})"), {}, "网络连接失败", false},
        {true, tk::Reply::jsonText("null"), {}, "网络连接失败", false},
        {false, tk::Reply::close(), {}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        Scene s(c.tablet);
        s.server.route(kDelete, c.reply);
        auto panel = s.settings->view();
        s.send("删除聊天记录");
        EXPECT_EQ(s.recorder->said, c.said);
        EXPECT_EQ(s.shown("网络连接失败"), c.toast != nullptr);
        // On a tablet, by the time send() returns the panel is already at x 450, its own width,
        // yet still attached. It is removed from its superview within 0.25 s more.
        if (c.tablet && c.leaves) {
            EXPECT_DOUBLE_EQ(panel->frame().x(), 450);
            EXPECT_NE(panel->superview(), nullptr);
            s.advance(0.25);
            EXPECT_EQ(panel->superview(), nullptr);
        }
        s.advance(1);
        // Leaving means being detached from the screen on a tablet, and no longer being the top
        // controller on the phone.
        const bool left = c.tablet ? panel->superview() == nullptr : s.nav->topViewController() != s.settings;
        EXPECT_EQ(left, c.leaves);
    }
}

// Result 1000 on the phone gives the delegate call and then the "isjoinblack" notification.
// Results 1010, 1006 and 1012 each have their own toast. Result 1011 and a closed connection show
// no alert at all.
TEST(ConversationSettings, BlacklistAnswers) {
    struct Case {
        bool tablet;
        tk::Reply reply;
        std::vector<std::string> said;
        const char* toast;
    };
    const std::vector<Case> cases{
        {false, tk::Reply::jsonText(R"({"result":1000})"), {"blacklisted", "isjoinblack"}, nullptr},
        {false, tk::Reply::jsonText(R"({"result":1010})"), {}, "登陆用户过期，请重新登陆！"},
        {true, tk::Reply::jsonText(R"({"result":1006})"), {}, "用户不存在！请重新确认！"},
        {false, tk::Reply::jsonText(R"({"result":1012})"), {}, "您已将对方加入黑名单，或对方将您加入黑名单！"},
        {false, tk::Reply::jsonText(R"({"result":1011})"), {}, nullptr},
        {true, tk::Reply::close(), {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast ? c.toast : "silent");
        Scene s(c.tablet);
        s.server.route(kBlack, c.reply);
        s.send("加入黑名单");
        EXPECT_EQ(s.recorder->said, c.said);
        if (c.toast) {
            EXPECT_TRUE(s.shown(c.toast));
        } else {
            EXPECT_EQ(s.ui.findClass("CustomAlertView"), nullptr) << s.ui.dump();
        }
        // Two more seconds add no call, so none of these answers triggers a late delegate call.
        s.advance(2);
        EXPECT_EQ(s.recorder->said, c.said);
    }
}

// On a tablet, success shows its own toast but holds the delegate call back. Counting from the end
// of send(), nothing has come at 1.3 s and one "blacklisted" has come by 1.6 s, with no
// "isjoinblack" notification. This happens even though leftButton was tapped first.
TEST(ConversationSettings, TabletBlacklistingTellsTheConversationAfterItsDelayEvenWhenClosed) {
    {
        Scene s(true);
        s.server.route(kBlack, tk::Reply::jsonText(R"({"result":1000})"));
        s.send("加入黑名单");
        EXPECT_TRUE(s.shown("加入黑名单成功!!"));
        EXPECT_TRUE(s.recorder->said.empty());
        ASSERT_TRUE(s.ui.tapName("leftButton"));
        s.advance(1.3);
        EXPECT_TRUE(s.recorder->said.empty());
        s.advance(0.3);
        EXPECT_EQ(s.recorder->said, (std::vector<std::string>{"blacklisted"}));
    }
    // A conversation that is gone is never reached.
    Scene gone(true);
    gone.server.route(kBlack, tk::Reply::jsonText(R"({"result":1000})"));
    gone.send("加入黑名单");
    // The weak pointer expiring right after reset() shows that the scene held the only strong
    // reference, so the panel's delegate reference does not keep the conversation alive.
    std::weak_ptr<Recorder> conversation = gone.recorder;
    gone.recorder.reset();
    EXPECT_TRUE(conversation.expired());
    gone.advance(2);
    // Two seconds on, the panel's delayed call has run its course and the timer is stopped,
    // without any call reaching the released delegate.
    EXPECT_FALSE(gone.settings->isTimerRunning());
}

} // namespace conversation_settings_test
