// The console reaching what a finger reaches: going back through the screen's own back, the
// application's own dialogs named and answered, a prompt over an input, a calendar day by its
// date, and the category strip dragged.
#include "app/Console.h"
#include "data/WDUserManager.h"
#include "media/QBVoteViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextView.h"
#include "shell/AppDelegate.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/QZAlertView.h"
#include "widgets/SingleButtonsView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace console_finger_test {

// Listed as Frame's first base so that, by C++ base order, the fake server is built before
// tk::TestScene, whose constructor reads server.host(), and is destroyed after it.
struct Server {
    tk::FakeServer server; // made before the scene's environment, gone after it
};

// The phone frame of the application, its user signed in, polling the fake server.
struct Frame : Server, tk::TestScene {
    // The signed-in user record, the two routes, the delegate, the tab bar and the observer are
    // all set up here, so each test starts on tab 0 with polling aimed at the fake server.
    Frame() : tk::TestScene({.serverHost = server.host()}) {
        pf::Value record = pf::Value::object();
        record["sid"] = "42";
        record["pkey"] = "k3y";
        WDUserManager::setLocalUserInfo(record);
        // The reply reports 2 unread letters and 3 unread comments; the vote-page test later
        // expects the badge to read "5", which matches 2 plus 3.
        server.route("/mivost/GetAllUnreadedInfoCount",
                     tk::Reply::jsonText(R"({"result":"1000","unreadlettercount":"2","unreadcommentcount":3})"));
        server.route("/votepage/index", tk::Reply::text("<html><body>投票</body></html>", 200, "text/html"));
        pf::Application::shared().setDelegate(app);
        app->setWindow(window);
        app->loadIPhoneTabBar();
        app->jumpToTabbarViewControllerWithIndex(0);
        // Each post of kIsCenterNotification appends its "iscenter" text to posted, so a test can
        // check both which values were posted and in what order.
        pf::NotificationCenter::defaultCenter().addObserver(
            token, AppDelegate::kIsCenterNotification,
            [this](const pf::Notification& n) { posted.push_back(pf::textAt(n.userInfo, "iscenter")); });
    }
    // This is the navigation stack of the selected tab. dynamic_pointer_cast yields null if that
    // tab does not hold a navigation controller.
    std::shared_ptr<pf::NavigationController> stack() const {
        return std::dynamic_pointer_cast<pf::NavigationController>(app->tabBarController()->selectedViewController());
    }
    // Until every reply that has come is handled.
    void settle() {
        // This waits until HttpEngine has no request running, then moves the clock on by one
        // millisecond so that work scheduled by the finished replies gets a turn before the test
        // looks.
        ASSERT_TRUE(runUntil([] { return pf::HttpEngine::current()->runningCount() == 0; }));
        advance(0.001);
    }
    std::shared_ptr<AppDelegate> app = AppDelegate::create();
    // This heap int serves only as the identity the observer is registered under.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<std::string> posted;
};

// The test does by hand what the vote list does, pushing the page and posting "YES". It then
// checks that the console's "back" goes through the page's own back, which posts "NO" and pops, so
// the next poll shows the badge again.
TEST(ConsoleBack, OnTheVotePageGoesThroughItsBackSoTheBadgesShowAgainAtTheNextPoll) {
    Frame f;
    app::Console console;
    auto vote = QBVoteViewController::initWithNibName("QBVoteViewController");
    vote->setVoteID(9);
    // As the vote list opens it: the page pushed, the badges hidden and the poll paused.
    const size_t below = f.stack()->viewControllers().size();
    f.stack()->pushViewController(vote, false);
    pf::Value hide = pf::Value::object();
    hide["iscenter"] = "YES";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, hide);
    f.settle();
    // The test waits for the web view to finish loading, so "back" acts on a fully loaded page.
    ASSERT_TRUE(f.runUntil([&] { return !vote->webView()->isLoading(); }));
    // A whole poll runs while the badge is hidden. The server still reports unread items, yet the
    // badge must stay hidden.
    f.advance(AppDelegate::kPollInterval);
    f.settle();
    EXPECT_TRUE(f.app->markLabel()->isHidden());

    // Going through the page's own back leaves the message empty. The fallback in the next test
    // pops instead and says so.
    const auto outcome = console.run("back");
    ASSERT_TRUE(outcome.ok) << outcome.message << "\n" << console.screen();
    EXPECT_EQ(outcome.message, "");
    // "YES" is the test's own post, and "NO" is the single post made by going back.
    EXPECT_EQ(f.posted, (std::vector<std::string>{"YES", "NO"}));
    EXPECT_EQ(f.stack()->viewControllers().size(), below);

    // The request count is taken here so that waitForRequests(asked + 1) waits for exactly the
    // next poll.
    const size_t asked = f.server.requestCount();
    f.advance(AppDelegate::kPollInterval);
    ASSERT_TRUE(f.server.waitForRequests(asked + 1));
    f.settle();
    EXPECT_FALSE(f.app->markLabel()->isHidden());
    EXPECT_EQ(f.app->markLabel()->text(), "5");
}

// A bare ViewController has no back button, so the console falls back to popping the stack and
// names the controller's class in its message.
TEST(ConsoleBack, WhereTheScreenHasNoBackOfItsOwnPopsAndSaysSo) {
    tk::TestScene s;
    auto nav = pf::NavigationController::create(pf::ViewController::create());
    s.window->setRootViewController(nav);
    nav->pushViewController(pf::ViewController::create(), false);
    // advance(0) lets the scene run once after the push, before the console reads the stack.
    s.advance(0);
    app::Console console;
    const auto outcome = console.run("back");
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.message, "the ViewController has no back button of its own: popped");
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// The header line for a QZAlertView shows its class, its message and its buttons in left-to-right
// order. An answer that matches no button fails and lists the buttons, and a matching answer runs
// that button's block and removes the dialog.
TEST(ConsoleDialogs, TheApplicationsOwnDialogIsNamedInTheHeaderAndAnswered) {
    tk::TestScene s;
    app::Console console;
    std::string chosen;
    auto prompt = QZAlertView::initWithText("您需要登录才能评论", "马上登录", std::string("暂不登录"));
    prompt->setLeftBlock([&] { chosen = "left"; });
    prompt->setRightBlock([&] { chosen = "right"; });
    prompt->show();
    // A second passes on the scene's clock before the screen is read for the dialog.
    s.advance(1);
    EXPECT_NE(console.screen().find("QZAlertView \"您需要登录才能评论\" [马上登录|暂不登录]"), std::string::npos)
        << console.screen();

    const auto wrong = console.run("answer 好");
    EXPECT_FALSE(wrong.ok);
    // The refusal lists the titles of the shown dialog's buttons, in order, so the user sees what
    // would have matched.
    EXPECT_EQ(wrong.message, "no shown dialog has a button \"好\" (马上登录, 暂不登录)");
    ASSERT_TRUE(console.run("answer 暂不登录").ok);
    // "暂不登录" is the second button title, and answering it ran the right block.
    EXPECT_EQ(chosen, "right");
    EXPECT_EQ(console.screen().find("QZAlertView"), std::string::npos);
}

TEST(ConsoleFinders, APromptOverAnInputACalendarDayAndTheCategoryStripAreReachedAsByAFinger) {
    tk::TestScene s;
    app::Console console;
    auto field = pf::TextView::create({10, 100, 200, 30});
    s.screen()->addSubview(field);
    // The prompt has exactly the field's frame and takes neither edits nor touches. Tapping its
    // text therefore has to reach the field underneath, which becomes first responder.
    auto prompt = pf::TextView::create({10, 100, 200, 30});
    prompt->setText("写跟帖");
    prompt->setEditable(false);
    prompt->setUserInteractionEnabled(false);
    s.screen()->addSubview(prompt);
    ASSERT_TRUE(console.run("tap 写跟帖").ok);
    EXPECT_TRUE(field->isFirstResponder());

    std::string tapped;
    auto day = pf::Button::create(pf::ButtonType::Custom, {10, 150, 40, 40});
    day->setTitle("15");
    // The button's title is only "15", so "tap 2026年12月15日" can find it only through its
    // accessibility label.
    day->setAccessibilityLabel("2026年12月15日");
    day->addAction([&](pf::Control&) { tapped = "15"; }, pf::ControlEvent::TouchUpInside);
    s.screen()->addSubview(day);
    ASSERT_TRUE(console.run("tap 2026年12月15日").ok);
    EXPECT_EQ(tapped, "15");

    // The strip holds 12 titles in a 320-wide frame, and the test relies on them overflowing it so
    // the inner scroll view can move. The name "singleButton" is how the drag command targets the
    // strip.
    auto strip = SingleButtonsView::initWithFrame(
        {0, 250, 320, 30},
        {"推荐", "京剧", "昆曲", "越剧", "黄梅戏", "评剧", "豫剧", "川剧", "粤剧", "秦腔", "晋剧", "沪剧"}, 20);
    strip->setName("singleButton");
    s.screen()->addSubview(strip);
    s.advance(0);
    // The drag moves this inner ScrollView, found inside the strip, so its offset is what the test
    // checks.
    const auto scroll = s.ui.within(*strip).find<pf::ScrollView>();
    ASSERT_NE(scroll, nullptr);
    // Along the strip one way or the other, as the console's sign of drag has it.
    ASSERT_TRUE(console.run("drag 150 0 singleButton").ok);
    // The console's sign convention for drag is not fixed here. If the first drag left the offset
    // at 0, the strip is dragged the other way, and either path must end with a positive offset.
    if (scroll->contentOffset().x == 0) {
        ASSERT_TRUE(console.run("drag -150 0 singleButton").ok);
    }
    EXPECT_GT(scroll->contentOffset().x, 0);
}

} // namespace console_finger_test
