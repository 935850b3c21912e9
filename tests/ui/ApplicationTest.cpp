#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NetworkActivity.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <utility>

namespace application_test {

class Delegate final : public pf::ApplicationDelegate {
public:
    std::vector<std::string> calls;
    pf::InterfaceOrientationMask mask = 0;
    void didRegisterUserNotificationSettings(pf::Application& app, pf::UserNotificationTypes types) override {
        calls.push_back("settings " + std::to_string(types));
        app.registerForRemoteNotifications();
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(pf::Application&, const std::string& token) override {
        calls.push_back("token " + token);
    }
    bool openURL(pf::Application&, const std::string& url, const std::string& source, const pf::Value&) override {
        calls.push_back("open " + url + " from " + source);
        return url.rfind("wx", 0) == 0;
    }
    pf::InterfaceOrientationMask supportedInterfaceOrientationsForWindow(pf::Application&, pf::Window*) override {
        return mask;
    }
};

TEST(Application, UrlOpeningOnlyForBrowsersAndInstalledSchemes) {
    tk::TestEnvironment t;
    auto& app = pf::Application::shared();
    EXPECT_TRUE(app.canOpenURL("https://example.org/"));
    EXPECT_FALSE(app.canOpenURL("weixin://"));
    app.addInstalledScheme("weixin");
    EXPECT_TRUE(app.canOpenURL("WEIXIN://app"));
    EXPECT_FALSE(app.canOpenURL("no scheme"));
    EXPECT_TRUE(app.openURL("http://127.0.0.1/page"));
    EXPECT_FALSE(app.openURL("mqq://"));
    EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"http://127.0.0.1/page"});
    EXPECT_EQ(app.canOpenQueries().size(), 4u);
}

TEST(Application, TheSystemAnswersNotificationSettingsByItselfAndTheTokenComesFromOutside) {
    tk::TestEnvironment t;
    auto& app = pf::Application::shared();
    auto delegate = std::make_shared<Delegate>();
    app.setDelegate(delegate);
    app.setApplicationIconBadgeNumber(3);
    app.registerUserNotificationSettings(pf::UserNotificationType::Badge | pf::UserNotificationType::Alert);
    // Never inside the call: on a later turn.
    EXPECT_EQ(app.remoteRegistrationCount(), 0);
    EXPECT_TRUE(delegate->calls.empty());
    t.advance(0);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"settings 5"});
    EXPECT_EQ(app.remoteRegistrationCount(), 1);
    app.deliverDeviceToken("abcd");
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"settings 5", "token abcd"}));
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    EXPECT_EQ(app.remoteNotificationTypes(), 5u);
    EXPECT_TRUE(app.deliverOpenURL("wx0123456789abcdef://oauth?code=1", "com.tencent.xin"));
    EXPECT_FALSE(app.deliverOpenURL("sinaweibosso.123://", "com.sina.weibo"));
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
}

TEST(Application, TheDelegateChoosesTheOrientationsOfAWindow) {
    tk::TestScene s;
    auto& app = pf::Application::shared();
    EXPECT_EQ(app.keyWindow(), s.window);
    EXPECT_EQ(app.supportedInterfaceOrientations(s.window.get()), pf::Orientation::MaskAllButUpsideDown);
    auto delegate = std::make_shared<Delegate>();
    delegate->mask = pf::Orientation::MaskPortrait;
    app.setDelegate(delegate);
    EXPECT_EQ(app.supportedInterfaceOrientations(s.window.get()), 2u);
    EXPECT_EQ(pf::Orientation::MaskLandscape, 24u);
    EXPECT_EQ(pf::Orientation::MaskAll, 30u);
}

TEST(Application, TheScreenFollowsTheDeviceAndTheStatusBar) {
    tk::TestEnvironment t;
    auto& app = pf::Application::shared();
    auto& screen = pf::Screen::mainScreen();
    EXPECT_EQ(screen.bounds(), pf::Rect(0, 0, 320, 568));
    EXPECT_EQ(screen.currentModeSize(), pf::Size(640, 1136));
    EXPECT_EQ(screen.applicationFrame(), pf::Rect(0, 20, 320, 548));
    app.setStatusBarHidden(true);
    app.setStatusBarStyle(pf::StatusBarStyle::LightContent);
    EXPECT_EQ(screen.applicationFrame(), screen.bounds());
    EXPECT_EQ(app.statusBarStyle(), pf::StatusBarStyle::LightContent);
    t.env().device().scale = 1;
    t.env().device().screenHeight = 480;
    EXPECT_EQ(screen.currentModeSize(), pf::Size(320, 480));
}

TEST(Application, EachNetworkActivityCountsOnceAndMayOutliveTheApplication) {
    pf::NetworkActivity survivor;
    {
        tk::TestEnvironment t;
        auto& app = pf::Application::shared();
        auto first = pf::NetworkActivity::begin();
        auto second = pf::NetworkActivity::begin();
        EXPECT_EQ(app.runningNetworkRequests(), 2);
        pf::NetworkActivity moved = std::move(first);
        first.end(); // moved from: holds nothing
        EXPECT_EQ(app.runningNetworkRequests(), 2);
        moved.end();
        moved.end();
        EXPECT_EQ(app.runningNetworkRequests(), 1);
        second = pf::NetworkActivity::begin(); // the one it held ends
        EXPECT_EQ(app.runningNetworkRequests(), 1);
        app.setNetworkActivityIndicatorVisible(false);
        EXPECT_TRUE(app.isNetworkActivityIndicatorVisible()) << "a request still runs";
        survivor = std::move(second);
    }
    survivor.end();
}

TEST(ImageView, AnimationStopsWhenTheClockPassesItsDuration) {
    tk::TestEnvironment t;
    auto still = pf::Image::named("mivo__00059");
    std::vector<pf::ImagePtr> frames;
    for (int i = 0; i < 60; ++i) frames.push_back(pf::Image::named("mivo__000" + std::to_string(i)));
    auto view = pf::ImageView::create({0, 0, 320, 568});
    view->setImage(still);
    view->setAnimationImages(frames);
    view->setAnimationDuration(3.0);
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    t.advance(1.5);
    EXPECT_EQ(view->displayImageName(), "mivo__00030");
    t.advance(1.499);
    EXPECT_TRUE(view->isAnimating());
    t.advance(0.002);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->displayImageName(), "mivo__00059") << "the still picture stays";
}

} // namespace application_test
