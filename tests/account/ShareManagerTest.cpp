// The QQ and WeChat manager against the client stand-ins and a loopback WeChat platform: what
// it asks of each service, what it stores, what its delegate hears and in which order.
#include "account/QBAccountRequests.h"
#include "account/WDShareManager.h"
#include "data/QBServiceManager.h"
#include "data/WDUserManager.h"
#include "driver/UIDriver.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/services/QQClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "shell/AppDelegate.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace share_manager_test {

using Operation = WDShareManagerDelegate::Operation;

// Hears every operation it answers, with what was stored at that moment.
struct Recorder : WDShareManagerDelegate {
    bool answersAll = true;
    bool answers(Operation) const override { return answersAll; }
    void note(std::string name) {
        heard.push_back(std::move(name));
        qqAuthAtCall.push_back(WDUserManager::tencentQQAuthData());
        weiboAuthAtCall.push_back(WDUserManager::sinaWeiboAuthData());
        wxTokenAtCall.push_back(WDUserManager::userWXToken().value_or(""));
    }
    void tencentQQLoginSuccess() override { note("tencentQQLoginSuccess"); }
    void tencentQQLoginFailed() override { note("tencentQQLoginFailed"); }
    void tencentQQLoginCancel() override { note("tencentQQLoginCancel"); }
    void tencentQQLogOutSuccess() override { note("tencentQQLogOutSuccess"); }
    void tencentQQgetUserInfo(const pf::Value& info) override { note("tencentQQgetUserInfo:" + pf::toJSON(info)); }
    void sinaweiboLogOutSuccess() override { note("sinaweiboLogOutSuccess"); }
    void weixinLoginSuccess() override { note("weixinLoginSuccess"); }

    std::vector<std::string> heard;
    std::vector<pf::Value> qqAuthAtCall, weiboAuthAtCall;
    std::vector<std::string> wxTokenAtCall;
};

struct ServerFirst {
    tk::FakeServer server;
};

// The application as start-up leaves it: its delegate routes returning URLs; the manager is
// made on first use, after the test stored what it restores.
struct Scene : ServerFirst, tk::TestScene {
    Scene() : tk::TestScene({.serverHost = server.host()}) {
        pf::Application::shared().setDelegate(app);
        pf::WeChatClient::shared().setAppInstalled(true);
    }
    std::shared_ptr<WDShareManager> manager() {
        auto m = WDShareManager::sharedWDShareManager();
        m->setDelegate(recorder);
        return m;
    }
    pf::QQClient& qq() { return *manager()->tencentOAuth(); }
    pf::WeChatClient& weixin() { return pf::WeChatClient::shared(); }
    // The state of the authorisation WeChat was asked for last.
    std::string askedState() {
        std::string state;
        for (const auto& call : weixin().calls())
            if (call.operation == "sendAuthRequest") state = pf::textAt(call.arguments, "state");
        return state;
    }
    void settle() { advance(0); }
    bool returnFromWeixin(const std::string& url) {
        const bool taken = pf::Application::shared().deliverOpenURL(url, "com.tencent.xin");
        settle();
        return taken;
    }
    std::shared_ptr<AppDelegate> app = AppDelegate::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    tk::UIDriver ui;
};

constexpr double kLater = 4'000'000'000;

TEST(ShareManager, QQLoginAsksForUserInfoPermissionOutsideTheBrowserAndStoresBeforeTelling) {
    Scene s;
    auto manager = s.manager();
    manager->tencentQQLogin();
    EXPECT_EQ(manager->shareType(), 3);
    const pf::ServiceCall& call = s.qq().calls().back();
    EXPECT_EQ(call.operation, "authorize");
    EXPECT_EQ(call.arguments["permissions"], pf::Value::array({"get_user_info"}));
    EXPECT_EQ(call.arguments["localAppId"], pf::Config::text("qq.appId"));
    EXPECT_EQ(call.arguments["inSafari"], false);

    ASSERT_TRUE(s.qq().completeLogin("qq-token", "qq-openid", kLater));
    s.settle();
    ASSERT_EQ(s.recorder->heard, (std::vector<std::string>{"tencentQQLoginSuccess"}));
    const pf::Value& auth = s.recorder->qqAuthAtCall.front();
    EXPECT_EQ(pf::textAt(auth, "QQAccessTokenKey"), "qq-token");
    EXPECT_EQ(pf::textAt(auth, "QQOpenidKey"), "qq-openid");
    EXPECT_EQ(pf::numberAt(auth, "QQExpirationDateKey"), kLater);
    EXPECT_EQ(WDUserManager::userTencentQQOpenID(), "qq-openid");
    EXPECT_EQ(WDUserManager::userTencentQQToken(), "qq-token");
    EXPECT_TRUE(manager->tencentQQIsLogin());

    manager->getTencentQQUserInfo();
    ASSERT_TRUE(s.qq().answerUserInfo(pf::parseJSON(R"({"nickname":"青衣"})").value()));
    s.settle();
    EXPECT_EQ(s.recorder->heard.back(), R"(tencentQQgetUserInfo:{"nickname":"青衣"})");
}

TEST(ShareManager, QQLoginThatDoesNotComplete) {
    struct Case {
        bool (pf::QQClient::*outcome)();
        std::vector<std::string> heard;
        bool logged; // the no-network line
    };
    const std::vector<Case> cases{
        {&pf::QQClient::cancelLogin, {"tencentQQLoginCancel"}, false},
        {&pf::QQClient::failLogin, {"tencentQQLoginFailed"}, false},
        {&pf::QQClient::failForNetwork, {}, true},
    };
    for (const auto& c : cases) {
        Scene s;
        auto manager = s.manager();
        manager->tencentQQLogin();
        ASSERT_TRUE((s.qq().*c.outcome)());
        s.settle();
        EXPECT_EQ(s.recorder->heard, c.heard);
        EXPECT_FALSE(manager->tencentQQIsLogin());
        EXPECT_TRUE(WDUserManager::tencentQQAuthData().is_null());
        const auto& lines = pf::Log::shared().lines();
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "QQ网络请求失败") != lines.end(), c.logged);
    }
}

TEST(ShareManager, ARestoredQQLoginIsNoLoginOfThisRun) {
    Scene s;
    WDUserManager::storeTencentQQAuthData(
        pf::parseJSON(R"({"QQAccessTokenKey":"t","QQExpirationDateKey":4000000000,"QQOpenidKey":"o"})").value());
    auto manager = s.manager();
    EXPECT_EQ(s.qq().accessToken(), "t");
    EXPECT_EQ(s.qq().openId(), "o");
    EXPECT_TRUE(s.qq().isSessionValid());
    EXPECT_FALSE(manager->tencentQQIsLogin());
}

TEST(ShareManager, QQLogoutTellsTheDelegateBeforeTheStoredLoginGoes) {
    Scene s;
    auto manager = s.manager();
    manager->tencentQQLogin();
    ASSERT_TRUE(s.qq().completeLogin("t", "o", kLater));
    s.settle();
    manager->tencentQQLogout();
    s.settle();
    ASSERT_EQ(s.recorder->heard, (std::vector<std::string>{"tencentQQLoginSuccess", "tencentQQLogOutSuccess"}));
    EXPECT_FALSE(s.recorder->qqAuthAtCall.back().is_null());
    EXPECT_TRUE(WDUserManager::tencentQQAuthData().is_null());
    EXPECT_FALSE(manager->tencentQQIsLogin());
}

TEST(ShareManager, ADelegateHearsOnlyWhatItAnswers) {
    Scene s;
    s.recorder->answersAll = false;
    auto manager = s.manager();
    manager->tencentQQLogin();
    ASSERT_TRUE(s.qq().completeLogin("t", "o", kLater));
    s.settle();
    EXPECT_TRUE(s.recorder->heard.empty());
    EXPECT_EQ(WDUserManager::userTencentQQToken(), "t");
}

TEST(ShareManager, WeixinLoginExchangesTheCodeOfItsOwnStateAndStoresTheToken) {
    Scene s;
    s.server.route("/sns/oauth2/access_token", tk::Reply::jsonText(R"({"access_token":"wx-token","openid":"wx-oid"})"));
    s.server.route("/sns/userinfo", tk::Reply::jsonText(R"({"nickname":"老生"})"));
    auto manager = s.manager();
    manager->weixinLogin();
    EXPECT_EQ(manager->shareType(), 1);
    const pf::ServiceCall& call = s.weixin().calls().back();
    EXPECT_EQ(call.operation, "sendAuthRequest");
    EXPECT_EQ(call.arguments["scope"], "snsapi_userinfo");
    const std::string state = s.askedState();
    EXPECT_FALSE(state.empty());

    ASSERT_TRUE(s.returnFromWeixin(s.weixin().authorizationURL("c&de", state)));
    ASSERT_TRUE(s.server.waitForRequests(2));
    ASSERT_TRUE(s.runUntil([&] { return !s.recorder->heard.empty(); }));
    const auto requests = s.server.requests();
    EXPECT_EQ(requests[0].path, "/sns/oauth2/access_token");
    EXPECT_EQ(requests[0].query, (tk::Pairs{{"appid", pf::Config::text("weixin.appId")},
                                            {"secret", pf::Config::text("weixin.appSecret")},
                                            {"code", "c&de"},
                                            {"grant_type", "authorization_code"}}));
    EXPECT_EQ(requests[1].path, "/sns/userinfo");
    EXPECT_EQ(requests[1].query, (tk::Pairs{{"access_token", "wx-token"}, {"openid", "wx-oid"}}));
    EXPECT_EQ(s.recorder->heard, (std::vector<std::string>{"weixinLoginSuccess"}));
    EXPECT_EQ(s.recorder->wxTokenAtCall.front(), "wx-token");
    EXPECT_EQ(WDUserManager::userWXOpenID(), "wx-oid");

    // The next login asks with a new state; the old one's answer is not taken again.
    manager->weixinLogin();
    EXPECT_NE(s.askedState(), state);
    s.server.clearRequests();
    ASSERT_TRUE(s.returnFromWeixin(s.weixin().authorizationURL("again", state)));
    s.settle();
    EXPECT_EQ(s.server.requestCount(), 0u);
}

TEST(ShareManager, WeixinAnswersThatStartNoExchange) {
    Scene s;
    s.server.route("/sns/oauth2/access_token", tk::Reply::jsonText(R"({"access_token":"t","openid":"o"})"));
    auto manager = s.manager();
    manager->weixinLogin();
    const std::string state = s.askedState();
    for (const std::string& url :
         {s.weixin().refusalURL(pf::WeChatError::AuthDeny), s.weixin().refusalURL(pf::WeChatError::UserCancel),
          s.weixin().authorizationURL("code", "another-state"), s.weixin().authorizationURL("code", ""),
          pf::Config::text("weixin.appId") + "://pay?code=x&state=" + state}) {
        EXPECT_TRUE(s.returnFromWeixin(url)) << url;
        s.advance(1);
    }
    EXPECT_EQ(s.server.requestCount(), 0u);
    EXPECT_TRUE(s.recorder->heard.empty());
}

TEST(ShareManager, ATokenReplyWithoutTokenOrOpenIdIsAFailedLogin) {
    const std::vector<tk::Reply> replies{
        tk::Reply::empty(200),
        tk::Reply::text("busy"),
        tk::Reply::jsonText(R"({"errcode":40029,"errmsg":"invalid code"})"),
        tk::Reply::jsonText(R"({"access_token":"t"})"),
        tk::Reply::jsonText(R"({"openid":"o"})"),
        tk::Reply::jsonText(R"({"access_token":"","openid":"o"})"),
        tk::Reply::jsonText(R"(["access_token","openid"])"),
    };
    for (const auto& reply : replies) {
        Scene s;
        s.server.route("/sns/oauth2/access_token", reply);
        WDUserManager::setWeixinToken("old-token");
        WDUserManager::setWeixinOpenID("old-oid");
        auto manager = s.manager();
        manager->weixinLogin();
        ASSERT_TRUE(s.returnFromWeixin(s.weixin().authorizationURL("code", s.askedState())));
        ASSERT_TRUE(s.server.waitForRequests(1));
        s.advance(1);
        s.advance(1);
        EXPECT_EQ(s.server.requestCount(), 1u) << reply.body;
        EXPECT_TRUE(s.recorder->heard.empty()) << reply.body;
        EXPECT_EQ(WDUserManager::userWXToken(), "old-token");
        EXPECT_EQ(WDUserManager::userWXOpenID(), "old-oid");
    }
}

TEST(ShareManager, ReturningURLsGoToTheServiceStartedLast) {
    Scene s;
    auto manager = s.manager();
    const std::string qqURL = "tencent" + pf::Config::text("qq.appId") + "://qzapp/mqzone/0";
    const std::string wxURL = s.weixin().appId() + "://oauth?code=c&state=s";
    struct Case {
        int32_t shareType;
        std::string url;
        bool answer;
        const char* handler; // "qq", "wx" or none
    };
    const std::vector<Case> cases{
        {0, qqURL, false, nullptr}, {0, wxURL, false, nullptr}, {3, qqURL, true, "qq"},
        {3, wxURL, false, "qq"},    {1, wxURL, true, "wx"},     {1, qqURL, false, "wx"},
    };
    for (const auto& c : cases) {
        manager->setShareType(c.shareType);
        const size_t qqCalls = s.qq().calls().size();
        const size_t wxCalls = s.weixin().calls().size();
        for (bool viaApplication : {false, true}) {
            const bool answer = viaApplication ? pf::Application::shared().deliverOpenURL(c.url, "com.example")
                                               : manager->handleOpenURL(c.url);
            EXPECT_EQ(answer, c.answer) << c.shareType << " " << c.url;
        }
        const std::string handler = c.handler ? c.handler : "";
        EXPECT_EQ(s.qq().calls().size() - qqCalls, handler == "qq" ? 2u : 0u) << c.shareType << " " << c.url;
        EXPECT_EQ(s.weixin().calls().size() - wxCalls, handler == "wx" ? 2u : 0u) << c.shareType << " " << c.url;
        s.settle();
    }
}

TEST(ShareManager, QQShareSendsAPngPreviewToFriendsOrSpace) {
    Scene s;
    auto manager = s.manager();
    const auto picture = pf::Image::withColor(pf::Color::rgb(200, 30, 40));
    manager->tencentQQShareUrl("http://h/ContentsShares/ContentsShare?contentid=1", picture, "标题", "描述", 0);
    EXPECT_EQ(manager->shareType(), 3);
    manager->tencentQQShareUrl("http://h/a", picture, "t", "d", 2);
    manager->tencentQQShareUrl("http://h/b", nullptr, "t", "d", 1);
    const auto& sent = s.qq().sentMessages();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].target, pf::QQShareTarget::Friends);
    EXPECT_EQ(sent[0].message.url, "http://h/ContentsShares/ContentsShare?contentid=1");
    EXPECT_EQ(sent[0].message.title, "标题");
    EXPECT_EQ(sent[0].message.description, "描述");
    EXPECT_EQ(sent[0].message.previewData, picture->pngData().value());
    EXPECT_EQ(sent[1].target, pf::QQShareTarget::QZone);
    EXPECT_EQ(sent[2].target, pf::QQShareTarget::QZone);
    EXPECT_TRUE(sent[2].message.previewData.empty());
}

TEST(ShareManager, QQShareResultsShowTheirAlert) {
    struct Case {
        int result;
        std::string message; // "" for none
    };
    const std::vector<Case> cases{
        {0, ""},
        {-1, "发送失败"},
        {1, "未安装手Q"},
        {2, "API接口不支持"},
        {3, "发送参数错误"},
        {4, "发送参数错误"},
        {5, "发送参数错误"},
        {6, "App未注册"},
        {10000, "空间分享不支持纯文本分享，请使用图文分享"},
        {10001, "空间分享不支持纯图片分享，请使用图文分享"},
        {7, ""},
        {-2, ""},
    };
    for (const auto& c : cases) {
        Scene s;
        s.qq().setSendResult(c.result);
        s.manager()->tencentQQShareUrl("http://h/a", nullptr, "t", "d", 0);
        const auto dialogs = s.ui.dialogs();
        if (c.message.empty()) {
            EXPECT_TRUE(dialogs.empty()) << c.result;
            continue;
        }
        ASSERT_EQ(dialogs.size(), 1u) << c.result;
        auto alert = std::dynamic_pointer_cast<pf::AlertView>(dialogs.front());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Error");
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"取消"}));
    }
}

TEST(ShareManager, MicroblogBindingNeedsTheRestoredLoginAndAName) {
    struct Case {
        const char* auth;
        bool name;
        bool bound;
    };
    const std::vector<Case> cases{
        {R"({"AccessTokenKey":"t","ExpirationDateKey":4000000000,"UserIDKey":"9"})", true, true},
        {R"({"AccessTokenKey":"t","ExpirationDateKey":4000000000,"UserIDKey":"9"})", false, false},
        {R"({"AccessTokenKey":"t","UserIDKey":"9"})", true, false},
        {"null", true, false},
    };
    for (const auto& c : cases) {
        Scene s;
        const pf::Value auth = pf::parseJSON(c.auth).value();
        if (!auth.is_null()) WDUserManager::storeSinaWeiboAuthData(auth);
        if (c.name) WDUserManager::setUserSinaWeiboName("票友");
        EXPECT_EQ(s.manager()->sinaWeiboIsLogin(), c.bound) << c.auth << " " << c.name;
    }
}

TEST(ShareManager, MicroblogLogoutTellsTheDelegateBeforeTheStoredLoginGoes) {
    Scene s;
    WDUserManager::storeSinaWeiboAuthData(
        pf::parseJSON(R"({"AccessTokenKey":"t","ExpirationDateKey":4000000000,"UserIDKey":"9"})").value());
    WDUserManager::setUserSinaWeiboName("票友");
    auto manager = s.manager();
    manager->sinaWeiboLogout();
    ASSERT_EQ(s.recorder->heard, (std::vector<std::string>{"sinaweiboLogOutSuccess"}));
    EXPECT_FALSE(s.recorder->weiboAuthAtCall.front().is_null());
    EXPECT_TRUE(WDUserManager::sinaWeiboAuthData().is_null());
    EXPECT_FALSE(manager->sinaWeiboIsLogin());
}

TEST(ShareManager, PhoneAndWeixinLoginsLeaveNoSecretInTheLog) {
    Scene s;
    s.server.route("/get.mvc/userloginVerify", tk::Reply::jsonText(R"({"result":"1000","sid":"5","pkey":"PKEY-5x"})"));
    s.server.route("/sns/oauth2/access_token",
                   tk::Reply::jsonText(R"({"access_token":"TOKEN-9z","openid":"OPENID-7q"})"));
    s.server.route("/sns/userinfo", tk::Reply::jsonText(R"({"nickname":"老生","openid":"OPENID-7q"})"));
    auto page = std::make_shared<QBServiceManagerDelegate>();
    auto login = QBServiceManager::create();
    login->setDelegate(page);
    QBAccountRequests::send(*login, QBAccountRequests::phoneLogin("13800138000", "PASS-w0rd"));
    ASSERT_TRUE(s.server.waitForRequests(1));
    auto manager = s.manager();
    manager->weixinLogin();
    const std::string state = s.askedState();
    ASSERT_TRUE(s.returnFromWeixin(s.weixin().authorizationURL("CODE-3k", state)));
    ASSERT_TRUE(s.server.waitForRequests(3));
    ASSERT_TRUE(s.runUntil([&] {
        const auto& lines = pf::Log::shared().lines();
        return std::find(lines.begin(), lines.end(), "WeChat: user info arrived") != lines.end();
    }));
    std::string log;
    for (const auto& line : pf::Log::shared().lines()) log += line + "\n";
    for (const std::string& secret : {std::string("PASS-w0rd"), std::string("PKEY-5x"), std::string("CODE-3k"),
                                      std::string("TOKEN-9z"), state, pf::Config::text("weixin.appSecret")}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
    }
}

} // namespace share_manager_test
