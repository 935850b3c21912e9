#include "ShellTestSupport.h"

#include "account/QBSinaWeiboManager.h"
#include "account/WDShareManager.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Screen.h"
#include "shell/AnimationViewController.h"
#include "shell/WDBaiduPush.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace startup_test {

using shell_test::LaunchScene;

pf::Value parsed(const std::string& text) { return pf::parseJSON(text).value_or(pf::Value()); }

TEST(Startup, BuildsTheWindowAndTheFrameAndShowsTheSplash) {
    for (const bool tablet : {false, true}) {
        LaunchScene s(tablet);
        ASSERT_TRUE(s.launch());
        auto& app = pf::Application::shared();
        auto window = s.app->window();
        ASSERT_TRUE(window);
        EXPECT_EQ(app.keyWindow(), window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->frame(), pf::Screen::mainScreen().bounds());
        EXPECT_EQ(window->backgroundColor(), pf::Color::whiteColor());
        auto splash = std::dynamic_pointer_cast<AnimationViewController>(s.root());
        ASSERT_TRUE(splash) << tablet;
        EXPECT_EQ(splash->nibName(), "AnimationViewController");
        // The frame is built, not shown.
        ASSERT_TRUE(s.app->tabBarController());
        EXPECT_EQ(s.app->tabBarController()->viewControllers().size(), tablet ? 7u : 5u);
        EXPECT_TRUE(app.isStatusBarHidden());
        EXPECT_EQ(app.statusBarStyle(), pf::StatusBarStyle::LightContent);
        EXPECT_TRUE(s.app->playFinished());
        EXPECT_EQ(app.applicationIconBadgeNumber(), 0);

        const auto& analytics = pf::Analytics::shared();
        EXPECT_TRUE(analytics.isStarted());
        EXPECT_EQ(analytics.appKey(), LaunchScene::kAnalyticsKey);
        EXPECT_EQ(analytics.reportPolicy(), 6);
        EXPECT_EQ(analytics.channelId(), "");
        EXPECT_TRUE(analytics.isLogEnabled());
        EXPECT_EQ(analytics.appVersion(), pf::Bundle::infoValue("CFBundleShortVersionString"));
        EXPECT_EQ(pf::operationsOf(analytics.calls()),
                  (std::vector<std::string>{"startWithAppkey", "setLogEnabled", "setAppVersion", "checkUpdate"}));

        const auto& push = pf::PushClient::shared();
        ASSERT_TRUE(push.isChannelRegistered());
        EXPECT_EQ(push.apiKey(), LaunchScene::kPushKey);
        EXPECT_EQ(push.pushMode(), 0);
        const auto& channel = push.calls().front().arguments;
        EXPECT_EQ(channel["isDebug"], true);
        EXPECT_EQ(channel["category"], "");
        EXPECT_TRUE(push.handledNotifications().empty());
    }
}

TEST(Startup, ScaleFactorsFollowTheScreen) {
    struct Case {
        bool tablet;
        double width, height;
        float x, y;
    };
    const std::vector<Case> cases{
        {false, 320, 480, 1.0f, 1.0f},
        {false, 320, 568, 1.0f, 1.0f},
        {false, 375, 667, 1.171875f, 667.0f / 568.0f},
        {true, 1024, 768, 3.2f, 768.0f / 568.0f},
        // The tablet's factors are the landscape constants whatever its screen.
        {true, 768, 1024, 3.2f, 768.0f / 568.0f},
    };
    for (const auto& c : cases) {
        LaunchScene s(c.tablet);
        s.setScreen(c.width, c.height);
        ASSERT_TRUE(s.launch());
        EXPECT_FLOAT_EQ(s.app->autoSizeScaleX(), c.x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(s.app->autoSizeScaleY(), c.y) << c.width << "x" << c.height;
    }
}

TEST(Startup, NotificationsAreAskedForOnlyWhileReceivingIsOn) {
    struct Case {
        std::string system;
        bool receive, sound;
        std::vector<pf::UserNotificationTypes> settingsAsked;
        pf::UserNotificationTypes remoteTypes; // 0: not registered
        pf::StatusBarStyle style;
    };
    const std::vector<Case> cases{
        {"8.0", true, true, {7}, 7, pf::StatusBarStyle::LightContent},
        {"8.0", true, false, {5}, 5, pf::StatusBarStyle::LightContent},
        {"7.1", true, true, {}, 7, pf::StatusBarStyle::LightContent},
        {"7.0", true, false, {}, 5, pf::StatusBarStyle::LightContent},
        {"6.1", true, true, {}, 7, pf::StatusBarStyle::Default},
        {"8.0", false, true, {}, 0, pf::StatusBarStyle::LightContent},
        {"7.1", false, false, {}, 0, pf::StatusBarStyle::LightContent},
    };
    for (const auto& c : cases) {
        LaunchScene s;
        s.env().device().systemVersion = c.system;
        // The switches as a former run left them (setting them here would register).
        pf::UserDefaults::standard().setObject("messageNeedReceived", c.receive);
        pf::UserDefaults::standard().setObject("messageSoundStatus", c.sound);
        auto& app = pf::Application::shared();
        app.setApplicationIconBadgeNumber(4);
        ASSERT_TRUE(s.launch());
        const std::string label = c.system + (c.receive ? " receive" : " off") + (c.sound ? " sound" : "");
        EXPECT_EQ(app.userNotificationSettingsRequests(), c.settingsAsked) << label;
        // From system 8.0 the remote registration waits for the settings' answer, a turn later.
        if (!c.settingsAsked.empty()) {
            EXPECT_FALSE(app.isRegisteredForRemoteNotifications()) << label;
            s.advance(0);
        }
        EXPECT_EQ(app.isRegisteredForRemoteNotifications(), c.remoteTypes != 0) << label;
        EXPECT_EQ(app.remoteRegistrationCount(), c.remoteTypes != 0 ? 1 : 0) << label;
        EXPECT_EQ(app.remoteNotificationTypes(), c.remoteTypes) << label;
        EXPECT_EQ(app.statusBarStyle(), c.style) << label;
        // The channel and the badge, whatever the switches.
        EXPECT_TRUE(pf::PushClient::shared().isChannelRegistered()) << label;
        EXPECT_EQ(app.applicationIconBadgeNumber(), 0) << label;
    }
}

TEST(Startup, TheDeviceTokenIsBoundAndTheResultKeptForTheAccountPages) {
    LaunchScene s;
    const pf::Value payload = pf::Value{{"aps", pf::Value{{"alert", "新消息"}}}};
    ASSERT_TRUE(s.launch(pf::Value{{AppDelegate::kRemoteNotificationLaunchKey, payload}}));
    auto& app = pf::Application::shared();
    auto& push = pf::PushClient::shared();
    // A launch by a notification hands its payload to the push client.
    EXPECT_EQ(push.handledNotifications(), std::vector<pf::Value>{payload});

    app.deliverDeviceToken("d3v1c3-t0k3n");
    EXPECT_EQ(push.deviceToken(), "d3v1c3-t0k3n");
    ASSERT_EQ(push.pendingBinds(), 1u);
    ASSERT_TRUE(push.answerBind(
        parsed(R"({"app_id":"app-1","channel_id":"4455667788","request_id":"req-9","user_id":"u-77"})")));
    s.advance(0);
    auto binding = WDBaiduPush::sharedBaiduPush();
    EXPECT_EQ(binding->appid(), std::optional<std::string>("app-1"));
    EXPECT_EQ(binding->channelid(), std::optional<std::string>("4455667788"));
    EXPECT_EQ(binding->requestid(), std::optional<std::string>("req-9"));
    EXPECT_EQ(binding->userid(), std::optional<std::string>("u-77"));
    ASSERT_EQ(push.pendingTags(), 1u);
    EXPECT_EQ(push.calls().back().operation, "setTag");
    EXPECT_EQ(push.calls().back().arguments["tag"], "Mytag");
    ASSERT_TRUE(push.answerTag(pf::Value::object()));
    s.advance(0);

    // A later binding without a result clears the values and sets no tag.
    app.deliverDeviceToken("d3v1c3-t0k3n-2");
    ASSERT_TRUE(push.answerBind(nullptr));
    s.advance(0);
    EXPECT_EQ(binding->channelid(), std::nullopt);
    EXPECT_EQ(binding->userid(), std::nullopt);
    EXPECT_EQ(binding->appid(), std::nullopt);
    EXPECT_EQ(push.pendingTags(), 0u);

    // A result with some keys missing or of another shape keeps only what it holds.
    app.deliverDeviceToken("d3v1c3-t0k3n-3");
    ASSERT_TRUE(push.answerBind(parsed(R"({"channel_id":4455,"user_id":null,"app_id":[1]})")));
    s.advance(0);
    EXPECT_EQ(binding->channelid(), std::optional<std::string>("4455"));
    EXPECT_EQ(binding->userid(), std::nullopt);
    EXPECT_EQ(binding->appid(), std::nullopt);
}

TEST(Startup, PushCallbacksReachThePushClientAndTheBadge) {
    LaunchScene s;
    ASSERT_TRUE(s.launch());
    auto& app = pf::Application::shared();
    auto& push = pf::PushClient::shared();
    const pf::Value payload = pf::Value{{"aps", pf::Value{{"badge", 3}}}};

    app.deliverRemoteNotification(payload);
    EXPECT_EQ(push.handledNotifications(), std::vector<pf::Value>{payload});

    // The form with a handler answers at once with new data and hands nothing on.
    std::vector<int> answers;
    app.deliverRemoteNotificationWithHandler(payload, [&](int result) { answers.push_back(result); });
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(push.handledNotifications().size(), 1u);

    const pf::Value local = pf::Value{{"alertBody", "开播提醒"}};
    app.deliverLocalNotification(local);
    EXPECT_EQ(push.shownNotifications(), std::vector<pf::Value>{local});
    EXPECT_EQ(push.calls().back().arguments["identifierKey"], "");

    app.deliverRemoteRegistrationFailure("no entitlement");
    app.setApplicationIconBadgeNumber(2);
    app.becomeActive();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

TEST(Startup, ReturningURLsReachOnlyTheManagerOfTheirOwnScheme) {
    struct Case {
        std::string url;
        bool viaOpenURL; // else the plain handleOpenURL form
        bool answer;
        // The service the share manager started last: it takes only that one's URLs.
        int32_t shareType = WDShareManager::kShareTypeNone;
    };
    const std::vector<Case> cases{
        {"tencent1234567890://qzapp/mqzone/0?generalpastboard=1", true, true, WDShareManager::kShareTypeQQ},
        {"TENCENT1234567890://qzapp", true, true, WDShareManager::kShareTypeQQ},
        {"wx0123456789abcdef://oauth?code=c0de&state=s", true, true, WDShareManager::kShareTypeWeixin},
        {"wb2233445566://response?id=1", true, true},
        {"sinaweibosso.2233445566://?access_token=t&uid=1", true, true},
        {"wx0123456789abcdef://oauth?code=c0de", false, true, WDShareManager::kShareTypeWeixin},
        {"tencent1234567890://qzapp", false, true, WDShareManager::kShareTypeQQ},
        // Before any login or share the share manager takes none of its own.
        {"tencent1234567890://qzapp", true, false},
        {"wx0123456789abcdef://oauth?code=c0de", true, false},
        // Only the share manager answers the plain form.
        {"wb2233445566://response", false, false},
        // Look-alikes and others reach no manager.
        {"wxevil://oauth?code=c0de", true, false},
        {"tencentx://qzapp", true, false},
        {"tencent12345678901://qzapp", true, false},
        {"wx0123456789abcdef0://oauth", true, false},
        {"wb22334455667://response", true, false},
        {"wb://response", true, false},
        {"sinaweibosso.://", true, false},
        {"wxevil://oauth", false, false},
        {"http://example.com/wx0123456789abcdef", true, false},
        {"wx0123456789abcdef", true, false},
        {"", true, false},
    };
    LaunchScene s;
    ASSERT_TRUE(s.launch());
    auto& app = pf::Application::shared();
    for (const auto& c : cases) {
        WDShareManager::sharedWDShareManager()->setShareType(c.shareType);
        const bool answer =
            c.viaOpenURL ? app.deliverOpenURL(c.url, "com.example.source") : s.app->handleOpenURL(app, c.url);
        EXPECT_EQ(answer, c.answer) << c.url << (c.viaOpenURL ? "" : " (plain form)");
    }
    // Each manager on its own refuses the other's URLs.
    EXPECT_FALSE(WDShareManager::sharedWDShareManager()->handleOpenURL("wb2233445566://response"));
    EXPECT_FALSE(QBSinaWeiboManager::shareSinaWeiboManager()->handleOpenURL("wx0123456789abcdef://oauth"));
}

TEST(Startup, WithoutConfiguredIdsNoReturningURLIsTaken) {
    LaunchScene s;
    auto& config = s.env().mutableConfig();
    config["qq"]["appId"] = "";
    config["weixin"]["appId"] = "";
    config["weibo"]["appKey"] = "";
    ASSERT_TRUE(s.launch());
    for (const char* url : {"tencent://qzapp", "wx://oauth", "wb://response", "sinaweibosso.://"}) {
        EXPECT_FALSE(pf::Application::shared().deliverOpenURL(url)) << url;
    }
}

TEST(Startup, OrientationMasks) {
    struct Case {
        bool tablet;
        bool playFinished;
        pf::InterfaceOrientationMask mask;
    };
    const std::vector<Case> cases{{true, true, 24}, {true, false, 24}, {false, true, 2}, {false, false, 30}};
    for (const auto& c : cases) {
        LaunchScene s(c.tablet);
        ASSERT_TRUE(s.launch());
        s.app->setPlayFinished(c.playFinished);
        EXPECT_EQ(pf::Application::shared().supportedInterfaceOrientations(s.app->window().get()), c.mask)
            << (c.tablet ? "tablet" : "phone") << " " << c.playFinished;
    }
}

} // namespace startup_test
