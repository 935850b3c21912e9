#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/services/Analytics.h"
#include "platform/services/PushClient.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/ui/Image.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace recorded_services_test {

TEST(Analytics, RecordsItsStartAndPagesInOrder) {
    tk::TestEnvironment te;
    auto& analytics = pf::Analytics::shared();
    analytics.startWithAppkey(pf::Config::text("analytics.appKey"), 6);
    analytics.setLogEnabled(true);
    analytics.setAppVersion("1.2");
    analytics.checkUpdate();
    analytics.beginLogPageView("lumo_iphone_set_in");
    analytics.endLogPageView("lumo_iphone_set_out");
    analytics.event("share", "qq");
    EXPECT_EQ(pf::operationsOf(analytics.calls()),
              (std::vector<std::string>{"startWithAppkey", "setLogEnabled", "setAppVersion", "checkUpdate",
                                        "beginLogPageView", "endLogPageView", "event"}));
    EXPECT_EQ(analytics.appKey(), pf::Config::text("analytics.appKey"));
    EXPECT_EQ(analytics.reportPolicy(), 6);
    EXPECT_EQ(analytics.channelId(), "");
    EXPECT_EQ(analytics.pageLog(), (std::vector<std::string>{"begin lumo_iphone_set_in", "end lumo_iphone_set_out"}));
    EXPECT_EQ(pf::textAt(analytics.calls().back().arguments, "label"), "qq");
}

TEST(PushClient, BindingAndTagAreAnsweredByTheServiceOnALaterTurn) {
    tk::TestEnvironment te;
    auto& push = pf::PushClient::shared();
    std::vector<pf::Value> bound;
    push.bindChannel([&](const pf::Value& result) { bound.push_back(result); });
    te.advance(0);
    ASSERT_EQ(bound.size(), 1u) << "no channel yet: the service fails the binding";
    EXPECT_TRUE(bound[0].is_null());

    push.registerChannel({{"aps", {{"alert", "hi"}}}}, pf::Config::text("push.apiKey"), 0, false, false, "", true);
    push.registerDeviceToken("0a1b");
    push.bindChannel([&](const pf::Value& result) { bound.push_back(result); });
    te.advance(0);
    EXPECT_EQ(bound.size(), 1u) << "the binding waits for the service";
    const pf::Value result{{"app_id", "1"}, {"channel_id", "2"}, {"request_id", "3"}, {"user_id", "4"}};
    ASSERT_TRUE(push.answerBind(result));
    EXPECT_EQ(bound.size(), 1u);
    te.advance(0);
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[1], result);
    EXPECT_FALSE(push.answerBind(nullptr));

    std::vector<pf::Value> tagged;
    push.setTag("Mytag", [&](const pf::Value& r) { tagged.push_back(r); });
    ASSERT_TRUE(push.answerTag({{"tag", "Mytag"}}));
    EXPECT_TRUE(tagged.empty());
    te.advance(0);
    EXPECT_EQ(tagged.size(), 1u);

    push.handleNotification({{"aps", {{"alert", "hi"}}}});
    push.showLocalNotificationAtFront({{"alertBody", "x"}}, "");
    EXPECT_EQ(push.handledNotifications().size(), 1u);
    EXPECT_EQ(push.shownNotifications().size(), 1u);
    const auto& registered = push.calls()[1].arguments;
    EXPECT_EQ(pf::textAt(registered, "apiKey"), pf::Config::text("push.apiKey"));
    EXPECT_EQ(pf::integerAt(registered, "pushMode"), 0);
    EXPECT_TRUE(pf::booleanAt(registered, "isDebug"));
}

struct QQListener : pf::QQClientDelegate {
    std::vector<std::string> heard;
    void qqDidLogin() override { heard.push_back("login"); }
    void qqDidNotLogin(bool cancelled) override { heard.push_back(cancelled ? "cancelled" : "failed"); }
    void qqDidNotNetWork() override { heard.push_back("no network"); }
    void qqDidGetUserInfo(const pf::Value& info) override { heard.push_back("info " + pf::textAt(info, "nickname")); }
    void qqDidLogout() override { heard.push_back("logout"); }
};

TEST(QQClient, TheQQSideAnswersALoginOnALaterTurn) {
    tk::TestEnvironment te;
    auto listener = std::make_shared<QQListener>();
    auto qq = pf::QQClient::create(pf::Config::text("qq.appId"), listener);
    ASSERT_EQ(pf::QQClient::clients().size(), 1u);
    struct Case {
        const char* name;
        bool (pf::QQClient::*answer)();
        const char* heard;
    };
    for (const Case& c :
         {Case{"cancel", &pf::QQClient::cancelLogin, "cancelled"}, Case{"fail", &pf::QQClient::failLogin, "failed"},
          Case{"network", &pf::QQClient::failForNetwork, "no network"}}) {
        SCOPED_TRACE(c.name);
        listener->heard.clear();
        EXPECT_FALSE(((*qq).*c.answer)()) << "no login waits";
        EXPECT_TRUE(qq->authorize({"get_user_info"}, qq->appId(), false));
        EXPECT_TRUE(((*qq).*c.answer)());
        EXPECT_TRUE(listener->heard.empty());
        te.advance(0);
        EXPECT_EQ(listener->heard, std::vector<std::string>{c.heard});
    }

    listener->heard.clear();
    EXPECT_FALSE(qq->getUserInfo()) << "no session";
    qq->authorize({"get_user_info"}, qq->appId(), false);
    ASSERT_TRUE(qq->completeLogin("token", "openid", te.env().now() + 7776000));
    te.advance(0);
    EXPECT_TRUE(qq->isSessionValid());
    ASSERT_TRUE(qq->getUserInfo());
    ASSERT_TRUE(qq->answerUserInfo({{"nickname", "票友"}}));
    EXPECT_FALSE(qq->answerUserInfo({{"nickname", "again"}}));
    qq->logout(listener);
    EXPECT_EQ(qq->accessToken(), "");
    te.advance(0);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"login", "info 票友", "logout"}));

    EXPECT_TRUE(qq->handleOpenURL("tencent" + qq->appId() + "://qzapp/mqzone/0?generalpastboard=1"));
    EXPECT_FALSE(qq->handleOpenURL("wx1://oauth"));
}

TEST(QQClient, SendingAnswersTheResultTheQQSideSet) {
    tk::TestEnvironment te;
    auto qq = pf::QQClient::create(pf::Config::text("qq.appId"), {});
    const pf::QQLinkMessage message{"http://x/a?b=1", "title", "desc", std::string("\x89PNG\0", 5)};
    EXPECT_EQ(qq->sendMessage(message, pf::QQShareTarget::Friends), pf::QQSendResult::Sent);
    for (int code : {-1, 1, 2, 3, 6, 10000, 10001}) {
        qq->setSendResult(code);
        EXPECT_EQ(qq->sendMessage(message, pf::QQShareTarget::QZone), code);
    }
    ASSERT_EQ(qq->sentMessages().size(), 8u);
    EXPECT_EQ(qq->sentMessages()[0].target, pf::QQShareTarget::Friends);
    EXPECT_EQ(qq->sentMessages()[1].target, pf::QQShareTarget::QZone);
    EXPECT_EQ(qq->sentMessages()[0].message.previewData.size(), 5u);
    EXPECT_EQ(pf::textAt(qq->calls()[0].arguments, "title"), "title");
}

struct WeChatListener : pf::WeChatClientDelegate {
    std::vector<pf::WeChatResponse> heard;
    void weChatDidReceiveResponse(const pf::WeChatResponse& r) override { heard.push_back(r); }
};

TEST(WeChatClient, SendsOnlyWhenRegisteredAndInstalled) {
    tk::TestEnvironment te;
    auto& wechat = pf::WeChatClient::shared();
    const pf::WeChatWebPage page{"http://x/p", "t", "d", pf::Image::blank({100, 25}, 1, "thumb")};
    EXPECT_FALSE(wechat.sendAuthRequest("snsapi_userinfo", "")) << "not registered";
    ASSERT_TRUE(wechat.registerApp(pf::Config::text("weixin.appId")));
    EXPECT_FALSE(wechat.isAppInstalled());
    EXPECT_FALSE(wechat.sendWebPage(page, pf::WeChatScene::Session));
    wechat.setAppInstalled(true);
    EXPECT_TRUE(wechat.sendAuthRequest("snsapi_userinfo", ""));
    EXPECT_TRUE(wechat.sendWebPage(page, pf::WeChatScene::Timeline));
    ASSERT_EQ(wechat.sentPages().size(), 1u);
    EXPECT_EQ(wechat.sentPages()[0].scene, pf::WeChatScene::Timeline);
    EXPECT_EQ(pf::textAt(wechat.calls()[3].arguments, "scope"), "snsapi_userinfo");
    EXPECT_EQ(wechat.calls()[4].arguments["thumbnail"], (pf::Value{100, 25}));
}

TEST(WeChatClient, AReturningURLBecomesAResponseOnALaterTurn) {
    tk::TestEnvironment te;
    auto& wechat = pf::WeChatClient::shared();
    const std::string id = pf::Config::text("weixin.appId");
    wechat.registerApp(id);
    auto listener = std::make_shared<WeChatListener>();
    using Kind = pf::WeChatResponse::Kind;
    struct Case {
        std::string url;
        bool taken;
        Kind kind;
        int errorCode;
        std::string code, state;
    };
    const std::vector<Case> cases{
        {wechat.authorizationURL("0a1&b", "s t"), true, Kind::Authorization, 0, "0a1&b", "s t"},
        {id + "://oauth?code=c9&state=", true, Kind::Authorization, 0, "c9", ""},
        {wechat.refusalURL(pf::WeChatError::AuthDeny), true, Kind::Authorization, -4, "", ""},
        {id + "://oauth", true, Kind::Authorization, pf::WeChatError::UserCancel, "", ""},
        {id + "://platformId=wechat", true, Kind::Message, 0, "", ""},
        {id + "://platformId=wechat?errCode=-2x", true, Kind::Message, pf::WeChatError::Common, "", ""},
        {"wx0000000000000000://oauth?code=1", false, Kind::Message, 0, "", ""},
        {"tencent1://x", false, Kind::Message, 0, "", ""},
        {"", false, Kind::Message, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        listener->heard.clear();
        EXPECT_EQ(wechat.handleOpenURL(c.url, listener), c.taken);
        EXPECT_TRUE(listener->heard.empty());
        te.advance(0);
        ASSERT_EQ(listener->heard.size(), c.taken ? 1u : 0u);
        if (!c.taken) continue;
        const pf::WeChatResponse& r = listener->heard[0];
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.errorCode, c.errorCode);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.state, c.state);
    }
}

} // namespace recorded_services_test
