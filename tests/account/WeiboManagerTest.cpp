// The microblog manager against the client stand-in and a loopback service: its login test,
// what it stores, what it sends, how it routes the replies to its delegate and notifications,
// and how it shortens a status. Also the WeChat share manager's sends.
#include "account/QBSinaWeiboManager.h"
#include "account/WDWeiXinShareManager.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/services/WeChatClient.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace weibo_manager_test {

// Every operation, in the order heard, into a log it shares with the notifications.
struct Recorder : QBSinaWeiboManagerDelegate {
    explicit Recorder(std::vector<std::string>& log) : heard(log) {}
    void note(std::string what) { heard.push_back(std::move(what)); }
    void sinaweiboLoginSuccess() override { note("loginSuccess"); }
    void sinaweiboLoginFailed() override { note("loginFailed"); }
    void sinaweiboLoginCancel() override { note("loginCancel"); }
    void sinaweiboLogOutSuccess() override {
        note("logOutSuccess");
        authAtLogOut = WDUserManager::sinaWeiboAuthData();
    }
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override {
        note("userName:" + pf::textAt(user, "screen_name"));
    }
    void sinaweiboReceivedUserNameFailed() override { note("userNameFailed"); }
    void sinaweiboShareSuccess() override { note("shareSuccess"); }
    void sinaweiboShareFailed() override { note("shareFailed"); }
    void sinaweiboGetWeiboListFailed() override { note("weiboListFailed"); }
    void sinaweiboGetWeiboListSuccess(const pf::Value& v) override { note("weiboList:" + pf::toJSON(v)); }
    void sinaweiboRepostSuccess() override { note("repostSuccess"); }
    void sinaweiboRepostFailed() override { note("repostFailed"); }
    void sinaweiboCommentSuccess() override { note("commentSuccess"); }
    void sinaweiboCommentFailed() override { note("commentFailed"); }
    void sinaweiboMessageSuccess() override { note("messageSuccess"); }
    void sinaweiboMessageFailed() override { note("messageFailed"); }
    void sinaweiboGetCommentListFailed() override { note("commentListFailed"); }
    void sinaweiboGetCommentListSuccessed(const pf::Value& v, int64_t n) override {
        note("commentList:" + pf::toJSON(v) + "/" + std::to_string(n));
    }
    void sinaweiboGetRepostListFailed() override { note("repostListFailed"); }
    void sinaweiboGetRepostListSuccessed(const pf::Value& v, int64_t n) override {
        note("repostList:" + pf::toJSON(v) + "/" + std::to_string(n));
    }
    void sinaweiboIsFriendRequestFailed() override { note("isFriendFailed"); }
    void sinaweiboIsFriend(bool f) override { note(f ? "isFriend:YES" : "isFriend:NO"); }
    void sinaweiboCreatFriendFailed() override { note("creatFriendFailed"); }
    void sinaweiboCreatFriendSuccess() override { note("creatFriendSuccess"); }
    void sinaweiboDeleteFriendFailed() override { note("deleteFriendFailed"); }
    void sinaweiboDeleteFriendSuccess() override { note("deleteFriendSuccess"); }
    void sinaweiboGetFriendListFailed() override { note("friendListFailed"); }
    void sinaweiboGetFriendListSuccessed(const pf::Value& v) override { note("friendList:" + pf::toJSON(v)); }

    std::vector<std::string>& heard;
    pf::Value authAtLogOut;
};

const std::vector<std::string> kNotifications{
    QBSinaWeiboManager::kLoginSuccessNotification,        QBSinaWeiboManager::kLoginFailedNotification,
    QBSinaWeiboManager::kUserNameSuccessNotification,     QBSinaWeiboManager::kUserNameFailedNotification,
    QBSinaWeiboManager::kShareSuccessNotification,        QBSinaWeiboManager::kShareFailedNotification,
    QBSinaWeiboManager::kCreatFriendSuccessNotification,  QBSinaWeiboManager::kCreatFriendFailedNotification,
    QBSinaWeiboManager::kDeleteFriendSuccessNotification, QBSinaWeiboManager::kDeleteFriendFailedNotification,
    QBSinaWeiboManager::kFriendListSuccessNotification,   QBSinaWeiboManager::kFriendListFailedNotification,
};

constexpr const char* kToken = "tok-5f3a9c";

struct ServerFirst {
    tk::FakeServer server;
};

struct Scene : ServerFirst, tk::TestScene {
    Scene() : tk::TestScene({.serverHost = server.host()}) {
        for (const std::string& name : kNotifications) {
            pf::NotificationCenter::defaultCenter().addObserver(observer, name, [this](const pf::Notification& n) {
                heard.push_back("posted " + n.name + (n.object.is_null() ? "" : " " + pf::toJSON(n.object)));
            });
        }
    }
    // Made on first use, after the test stored what it restores.
    std::shared_ptr<QBSinaWeiboManager> manager() {
        auto m = QBSinaWeiboManager::shareSinaWeiboManager();
        m->setDelegate(recorder);
        return m;
    }
    pf::WeiboClient& client() { return *manager()->weibo(); }
    void storeLogin(double expiry, const std::string& name = "票友") {
        QBSinaWeiboManager::shareSinaWeiboManager(); // the store is read at creation
        pf::Value auth = pf::Value::object();
        auth["AccessTokenKey"] = "tok";
        auth["ExpirationDateKey"] = expiry;
        auth["UserIDKey"] = "1001";
        WDUserManager::storeSinaWeiboAuthData(auth);
        if (!name.empty()) WDUserManager::setUserSinaWeiboName(name);
    }
    // A valid client login (with a stored screen name) without the login callbacks.
    void loggedIn() {
        client().setUserID("1001");
        client().setAccessToken(kToken);
        client().setExpirationDate(now() + 3600);
        WDUserManager::setUserSinaWeiboName("票友");
    }
    double now() const { return pf::Environment::current().now(); }
    bool logged(const std::string& line) {
        const auto& lines = pf::Log::shared().lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<std::string> heard;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>(heard);
};

TEST(WeiboManager, IsLoginNeedsAnUnexpiredLoginAndAScreenName) {
    struct Case {
        const char* name;
        double expiresIn; // from now
        bool screenName;
        bool expected;
        bool expired;
    };
    const std::vector<Case> cases{
        {"valid", 3600, true, true, false},
        {"no screen name", 3600, false, false, false},
        {"expires now", 0, true, false, true},
        {"expired", -1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        pf::Value auth = pf::Value::object();
        auth["AccessTokenKey"] = "tok";
        auth["ExpirationDateKey"] = s.now() + c.expiresIn;
        auth["UserIDKey"] = "1001";
        WDUserManager::storeSinaWeiboAuthData(auth);
        if (c.screenName) WDUserManager::setUserSinaWeiboName("票友");
        auto manager = s.manager();
        EXPECT_EQ(manager->isLogin(), c.expected);
        EXPECT_EQ(s.heard, c.expired ? std::vector<std::string>{"logOutSuccess"} : std::vector<std::string>{});
        EXPECT_EQ(s.logged("认证过期"), c.expired);
        EXPECT_EQ(WDUserManager::sinaWeiboAuthData().is_null(), c.expired);
        if (c.expired) {
            EXPECT_EQ(WDUserManager::userWeiboName(), std::nullopt);
            EXPECT_FALSE(manager->weibo()->isLoggedIn());
        }
    }
}

TEST(WeiboManager, RestoresOnlyAWholeStoredLogin) {
    struct Case {
        std::vector<std::string> keys;
        bool restored;
    };
    const std::vector<Case> cases{
        {{"AccessTokenKey", "ExpirationDateKey", "UserIDKey"}, true},
        {{"AccessTokenKey", "ExpirationDateKey", "UserIDKey", "refresh_token"}, true},
        {{"AccessTokenKey", "ExpirationDateKey"}, false},
        {{"ExpirationDateKey", "UserIDKey"}, false},
        {{"AccessTokenKey", "UserIDKey"}, false},
    };
    for (const Case& c : cases) {
        Scene s;
        pf::Value auth = pf::Value::object();
        for (const std::string& key : c.keys)
            auth[key] = key == "ExpirationDateKey" ? pf::Value(s.now() + 3600) : pf::Value("v-" + key);
        WDUserManager::storeSinaWeiboAuthData(auth);
        auto client = s.manager()->weibo();
        EXPECT_EQ(client->isLoggedIn(), c.restored) << pf::toJSON(auth);
        EXPECT_EQ(client->accessToken(), c.restored ? "v-AccessTokenKey" : "");
        EXPECT_EQ(client->userID(), c.restored ? "v-UserIDKey" : "");
    }
}

TEST(WeiboManager, ALoginStoresTellsPostsThenAsksForTheProfile) {
    Scene s;
    s.server.route("/users/show.json", tk::Reply::jsonText(R"({"screen_name":"票友","name":"票友甲"})"));
    auto manager = s.manager();
    manager->login();
    ASSERT_TRUE(s.client().isLoggingIn());
    const double expiry = s.now() + 7200;
    ASSERT_TRUE(s.client().completeLogin("1001", "tok", expiry));
    s.advance(0);
    ASSERT_GE(s.heard.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(s.heard.begin(), s.heard.begin() + 2),
              (std::vector<std::string>{"loginSuccess",
                                        std::string("posted ") + QBSinaWeiboManager::kLoginSuccessNotification}));
    const pf::Value auth = WDUserManager::sinaWeiboAuthData();
    EXPECT_EQ(pf::textAt(auth, "AccessTokenKey"), "tok");
    EXPECT_EQ(pf::textAt(auth, "UserIDKey"), "1001");
    EXPECT_EQ(pf::numberAt(auth, "ExpirationDateKey"), expiry);
    EXPECT_EQ(WDUserManager::userWeiboID(), "1001");
    EXPECT_EQ(WDUserManager::userWeiboToken(), "tok");
    EXPECT_FALSE(manager->isLogin()); // no screen name: the screens store it from the profile

    ASSERT_TRUE(s.runUntil([&] { return s.heard.size() == 4; }));
    EXPECT_EQ(s.server.lastRequest().queryValue("uid"), "1001");
    EXPECT_EQ(s.heard[2], "userName:票友");
    EXPECT_EQ(s.heard[3], std::string("posted ") + QBSinaWeiboManager::kUserNameSuccessNotification +
                              R"( {"name":"票友甲","screen_name":"票友"})");

    // A second login while this one holds succeeds at once, without the client's page.
    s.heard.clear();
    manager->login();
    EXPECT_FALSE(s.client().isLoggingIn());
    s.advance(0);
    ASSERT_FALSE(s.heard.empty());
    EXPECT_EQ(s.heard.front(), "loginSuccess");

    WDUserManager::setUserSinaWeiboName("票友");
    manager->logout();
    EXPECT_EQ(WDUserManager::userWeiboName(), std::nullopt);
    EXPECT_TRUE(WDUserManager::sinaWeiboAuthData().is_null());
}

TEST(WeiboManager, ALoginThatDoesNotComplete) {
    const std::string failed = std::string("posted ") + QBSinaWeiboManager::kLoginFailedNotification;
    struct Case {
        const char* name;
        bool (*end)(pf::WeiboClient&);
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases{
        {"cancel", [](pf::WeiboClient& c) { return c.cancelLogin(); }, {"loginCancel"}},
        {"fail", [](pf::WeiboClient& c) { return c.failLogin("refused"); }, {"loginFailed", failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.manager()->login();
        ASSERT_TRUE(c.end(s.client()));
        s.advance(0);
        EXPECT_EQ(s.heard, c.heard);
        EXPECT_TRUE(WDUserManager::sinaWeiboAuthData().is_null());
    }
}

TEST(WeiboManager, EachOperationSendsItsPathMethodAndParameters) {
    using Params = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::function<void(QBSinaWeiboManager&)> call;
        std::string method, path;
        Params parameters; // besides the token
    };
    const std::vector<Case> cases{
        {[](auto& m) { m.getSinaWeiboUserInfo(); }, "GET", "/users/show.json", {{"uid", "1001"}}},
        {[](auto& m) { m.getUserWeiboListsWithUserID("7,8", 20, 2); },
         "GET",
         "/statuses/timeline_batch.json",
         {{"uids", "7,8"}, {"count", "20"}, {"page", "2"}}},
        {[](auto& m) { m.shareText("好戏", "http://a/b"); },
         "POST",
         "/statuses/update.json",
         {{"status", "好戏 http://a/b"}}},
        {[](auto& m) { m.repostWeiboWithWeiboID("55"); }, "POST", "/statuses/repost.json", {{"id", "55"}}},
        {[](auto& m) { m.repostWeiboWithStatus(std::nullopt, false, "55"); },
         "POST",
         "/statuses/repost.json",
         {{"id", "55"}}},
        {[](auto& m) { m.repostWeiboWithStatus("转", true, "55"); },
         "POST",
         "/statuses/repost.json",
         {{"status", "转"}, {"is_comment", "1"}, {"id", "55"}}},
        {[](auto& m) { m.commentWeibo("好", "55"); },
         "POST",
         "/comments/create.json",
         {{"comment", "好"}, {"id", "55"}}},
        {[](auto& m) { m.messageWeibo("来听戏", "77"); },
         "POST",
         "/messages/invite.json",
         {{"data", "来听戏"}, {"uid", "77"}}},
        {[](auto& m) { m.getCommentListWithWeiboID("55", 10, 9007199254740993LL); },
         "GET",
         "/comments/show.json",
         {{"id", "55"}, {"count", "10"}, {"since_id", "9007199254740993"}}},
        {[](auto& m) { m.getRepostListWithWeiboID("55", 10, 0); },
         "GET",
         "/statuses/repost_timeline.json",
         {{"id", "55"}, {"count", "10"}, {"since_id", "0"}}},
        {[](auto& m) { m.getFriendList(); }, "GET", "/friendships/friends/ids.json", {{"uid", "1001"}}},
        {[](auto& m) { m.getIsFriendWithWeiboID("77"); },
         "GET",
         "/friendships/show.json",
         {{"target_id", "77"}, {"source_id", "1001"}}},
        {[](auto& m) { m.creatFriend("77"); }, "POST", "/friendships/create.json", {{"uid", "77"}}},
        {[](auto& m) { m.deleteFriend("77"); }, "POST", "/friendships/destroy.json", {{"uid", "77"}}},
    };
    Scene s;
    s.server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText("{}"); });
    s.loggedIn();
    auto manager = s.manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        s.server.clearRequests();
        c.call(*manager);
        ASSERT_TRUE(s.server.waitForRequests(1));
        const tk::RecordedRequest r = s.server.lastRequest();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        Params sent = c.method == "GET" ? r.query : r.form;
        EXPECT_EQ(r.queryValue("access_token") + r.formValue("access_token"), kToken);
        sent.erase(std::remove_if(sent.begin(), sent.end(), [](const auto& p) { return p.first == "access_token"; }),
                   sent.end());
        EXPECT_EQ(sent, c.parameters);
    }

    s.server.clearRequests();
    manager->shareText("图", "http://a/b", pf::Image::blank({4, 4}, 1, "picture"));
    ASSERT_TRUE(s.server.waitForRequests(1));
    const tk::RecordedRequest upload = s.server.lastRequest();
    EXPECT_EQ(upload.path, "/statuses/upload.json");
    EXPECT_EQ(upload.formValue("status"), "图 http://a/b");
    ASSERT_EQ(upload.files.size(), 1u);
    EXPECT_EQ(upload.files[0].key, "pic");
    EXPECT_FALSE(upload.files[0].content.empty());

    for (const std::string& line : pf::Log::shared().lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST(WeiboManager, WithoutAValidLoginNothingIsSent) {
    for (const bool expired : {false, true}) {
        Scene s;
        if (expired) {
            s.loggedIn();
            s.client().setExpirationDate(s.now());
        }
        auto manager = s.manager();
        manager->shareText("好戏", "http://a/b");
        s.advance(0);
        EXPECT_EQ(s.heard, (std::vector<std::string>{"loginFailed", std::string("posted ") +
                                                                        QBSinaWeiboManager::kLoginFailedNotification}));
        EXPECT_TRUE(s.logged("request.url unknow"));
        EXPECT_EQ(s.server.requestCount(), 0u);
    }
}

TEST(WeiboManager, RepliesReachTheDelegateBeforeTheNotification) {
    enum class Outcome { Ok, ErrorCode, Broken };
    struct Case {
        std::function<void(QBSinaWeiboManager&)> call;
        std::string path;
        std::string reply; // for Ok
        std::vector<std::string> ok, failed;
    };
    auto posted = [](const char* name, std::string object = {}) {
        return std::string("posted ") + name + (object.empty() ? "" : " " + object);
    };
    using M = QBSinaWeiboManager;
    const std::vector<Case> cases{
        {[](auto& m) { m.getSinaWeiboUserInfo(); },
         "/users/show.json",
         R"({"screen_name":"甲","name":"乙"})",
         {"userName:甲", posted(M::kUserNameSuccessNotification, R"({"name":"乙","screen_name":"甲"})")},
         {"userNameFailed", posted(M::kUserNameFailedNotification)}},
        {[](auto& m) { m.shareText("t", "u"); },
         "/statuses/update.json",
         R"({"id":1})",
         {"shareSuccess", posted(M::kShareSuccessNotification)},
         {"shareFailed", posted(M::kShareFailedNotification)}},
        {[](auto& m) {
             m.shareText("t", "u", pf::Image::blank({2, 2}, 1, "picture"));
         },
         "/statuses/upload.json",
         R"({"id":1})",
         {"shareSuccess", posted(M::kShareSuccessNotification)},
         {"shareFailed", posted(M::kShareFailedNotification)}},
        {[](auto& m) { m.getUserWeiboListsWithUserID("7", 1, 1); },
         "/statuses/timeline_batch.json",
         R"({"statuses":[{"id":3}]})",
         {R"(weiboList:[{"id":3}])"},
         {"weiboListFailed"}},
        {[](auto& m) { m.repostWeiboWithWeiboID("5"); },
         "/statuses/repost.json",
         "{}",
         {"repostSuccess"},
         {"repostFailed"}},
        {[](auto& m) { m.commentWeibo("c", "5"); },
         "/comments/create.json",
         "{}",
         {"commentSuccess"},
         {"commentFailed"}},
        {[](auto& m) { m.getCommentListWithWeiboID("5", 1, 0); },
         "/comments/show.json",
         R"({"comments":[1],"total_number":9007199254740993})",
         {"commentList:[1]/9007199254740993"},
         {"commentListFailed"}},
        {[](auto& m) { m.getRepostListWithWeiboID("5", 1, 0); },
         "/statuses/repost_timeline.json",
         R"({"reposts":[2],"total_number":4})",
         {"repostList:[2]/4"},
         {"repostListFailed"}},
        {[](auto& m) { m.creatFriend("7"); },
         "/friendships/create.json",
         "{}",
         {"creatFriendSuccess", posted(M::kCreatFriendSuccessNotification)},
         {"creatFriendFailed", posted(M::kCreatFriendFailedNotification)}},
        {[](auto& m) { m.deleteFriend("7"); },
         "/friendships/destroy.json",
         "{}",
         {"deleteFriendSuccess", posted(M::kDeleteFriendSuccessNotification)},
         {"deleteFriendFailed", posted(M::kDeleteFriendFailedNotification)}},
        {[](auto& m) { m.getIsFriendWithWeiboID("7"); },
         "/friendships/show.json",
         R"({"source":{"followed_by":false},"target":{"followed_by":true}})",
         {"isFriend:YES"},
         {"isFriendFailed"}},
        {[](auto& m) { m.getFriendList(); },
         "/friendships/friends/ids.json",
         R"({"ids":[7,8]})",
         {"friendList:[7,8]", posted(M::kFriendListSuccessNotification, "[7,8]")},
         {"friendListFailed", posted(M::kFriendListFailedNotification)}},
        {[](auto& m) { m.messageWeibo("d", "7"); },
         "/messages/invite.json",
         "{}",
         {"messageSuccess"},
         {"messageFailed"}},
    };
    for (const Case& c : cases) {
        for (const Outcome outcome : {Outcome::Ok, Outcome::ErrorCode, Outcome::Broken}) {
            SCOPED_TRACE(c.path + " " + std::to_string(static_cast<int>(outcome)));
            Scene s;
            s.server.route(c.path, outcome == Outcome::Ok          ? tk::Reply::jsonText(c.reply)
                                   : outcome == Outcome::ErrorCode ? tk::Reply::jsonText(R"({"error_code":21327})", 400)
                                                                   : tk::Reply::close());
            s.loggedIn();
            c.call(*s.manager());
            const std::vector<std::string>& expected = outcome == Outcome::Ok ? c.ok : c.failed;
            ASSERT_TRUE(s.runUntil([&] { return s.heard.size() >= expected.size(); }));
            s.advance(0);
            EXPECT_EQ(s.heard, expected);
        }
    }
}

TEST(WeiboManager, ADelegateThatDoesNotAnswerHearsNothingButTheNotificationGoes) {
    Scene s;
    s.server.route("/friendships/friends/ids.json", tk::Reply::jsonText(R"({"ids":[1]})"));
    s.loggedIn();
    auto silent = std::make_shared<QBSinaWeiboManagerDelegate>();
    auto manager = s.manager();
    manager->setDelegate(silent);
    manager->getFriendList();
    ASSERT_TRUE(s.runUntil([&] { return !s.heard.empty(); }));
    EXPECT_EQ(s.heard, (std::vector<std::string>{std::string("posted ") +
                                                 QBSinaWeiboManager::kFriendListSuccessNotification + " [1]"}));
}

TEST(WeiboManager, AnUnknownPathIsLoggedWhenItFails) {
    struct Listener : pf::WeiboRequestDelegate {};
    for (const bool broken : {false, true}) {
        Scene s;
        s.server.route("/other.json", broken ? tk::Reply::close() : tk::Reply::jsonText(R"({"error_code":1})"));
        s.loggedIn();
        auto manager = s.manager();
        auto request = s.client().requestWithURL("other.json", {}, "GET", manager);
        ASSERT_NE(request, nullptr);
        ASSERT_TRUE(s.runUntil([&] { return request->isFinished(); }));
        s.advance(0);
        EXPECT_TRUE(s.heard.empty());
        EXPECT_EQ(s.logged("request.url unknow"), broken);
    }
}

TEST(WeiboManager, ShortensTheStatusToFitTheLink) {
    auto repeat = [](const std::string& unit, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += unit;
        return out;
    };
    const std::string link20 = "http://t.cn/abcdefgh"; // 20 bytes
    ASSERT_EQ(link20.size(), 20u);
    struct Case {
        std::string text, link, expected;
    };
    const std::vector<Case> cases{
        {repeat("戏", 300), link20, repeat("戏", 129)},
        {repeat("a", 300), link20, repeat("a", 259)},
        {"短", link20, "短"},
        {"好戏", repeat("h", 279), ""},
        {"好戏", repeat("h", 400), ""},
        {"好戏", repeat("h", 275), "好戏"},
        {"好戏", repeat("h", 276), "好"},
        {repeat("a", 257) + "\xF0\x9F\x8E\xAD", link20, repeat("a", 257)}, // the emoji takes four bytes
    };
    for (const Case& c : cases) {
        const std::string out = QBSinaWeiboManager::shortenedText(c.text, c.link);
        EXPECT_EQ(out, c.expected) << c.text.size() << " bytes, link " << c.link.size();
        EXPECT_TRUE(pf::isValidUTF8(out));
    }
}

TEST(WeiXinShareManager, SendsTheLinkWithAThumbnailHundredWide) {
    struct Case {
        pf::Size picture;
        pf::Size thumbnail;
        int scene;
        pf::WeChatScene sent;
    };
    const std::vector<Case> cases{
        {{400, 100}, {100, 25}, 0, pf::WeChatScene::Session},
        {{100, 400}, {100, 400}, 1, pf::WeChatScene::Timeline},
    };
    for (const Case& c : cases) {
        Scene s;
        auto& wechat = pf::WeChatClient::shared();
        wechat.setAppInstalled(true);
        auto manager = WDWeiXinShareManager::sharedWeiXinShareManager();
        EXPECT_EQ(wechat.appId(), pf::Config::text("weixin.appId"));
        ASSERT_TRUE(manager->weixinAppHasInstalled());
        manager->weixinShareWithUrl("http://a/b", pf::Image::blank(c.picture, 1, "picture"), "标题", "描述", c.scene);
        ASSERT_EQ(wechat.sentPages().size(), 1u);
        const auto& sent = wechat.sentPages().front();
        EXPECT_EQ(sent.scene, c.sent);
        EXPECT_EQ(sent.page.url, "http://a/b");
        EXPECT_EQ(sent.page.title, "标题");
        EXPECT_EQ(sent.page.description, "描述");
        ASSERT_NE(sent.page.thumbnail, nullptr);
        EXPECT_EQ(sent.page.thumbnail->size(), c.thumbnail);
    }
}

} // namespace weibo_manager_test
