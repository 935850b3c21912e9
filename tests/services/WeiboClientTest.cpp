#include "platform/services/WeiboClient.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Image.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace weibo_client_test {

struct Listener : pf::WeiboClientDelegate, pf::WeiboRequestDelegate {
    std::vector<std::string> heard;
    pf::Value lastResult;
    void weiboDidLogIn(pf::WeiboClient&) override { heard.push_back("logged in"); }
    void weiboDidLogOut(pf::WeiboClient&) override { heard.push_back("logged out"); }
    void weiboLogInDidCancel(pf::WeiboClient&) override { heard.push_back("cancelled"); }
    void weiboLogInDidFail(pf::WeiboClient&, const pf::WeiboError&) override { heard.push_back("login failed"); }
    void weiboAccessTokenInvalidOrExpired(pf::WeiboClient&, const pf::WeiboError&) override {
        heard.push_back("token invalid");
    }
    void weiboRequestDidFinish(pf::WeiboRequest& request, const pf::Value& result) override {
        heard.push_back("finished " + request.url().substr(request.url().rfind('/') + 1));
        lastResult = result;
    }
    void weiboRequestDidFail(pf::WeiboRequest* request, const pf::WeiboError&) override {
        heard.push_back(request ? "failed " + request->url().substr(request->url().rfind('/') + 1)
                                : "failed without request");
    }
};

class WeiboClientTest : public ::testing::Test {
protected:
    tk::FakeServer server;
    tk::TestEnvironment te{tk::serving(server.host())};
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<pf::WeiboClient> client =
        pf::WeiboClient::create(pf::Config::text("weibo.appKey"), pf::Config::text("weibo.appSecret"),
                                pf::Config::text("weibo.redirectURI"), listener);

    void logIn(double lifetime = 3600) {
        client->logIn();
        ASSERT_TRUE(client->completeLogin("1750", "tok-en+/=", te.env().now() + lifetime));
        te.advance(0);
        listener->heard.clear();
    }
    bool waitHeard(size_t n) {
        return te.runUntil([&] { return listener->heard.size() >= n; });
    }
};

TEST_F(WeiboClientTest, RequestsCarryTheTokenInQueryFormAndMultipartToTheConfiguredBase) {
    logIn();
    server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::json({{"ok", true}}); });
    auto picture = pf::Image::blank({4, 3}, 1, "picture");
    client->requestWithURL("users/show.json", {{"uid", "1750 & co"}}, "GET", listener);
    client->requestWithURL("statuses/update.json", {{"status", "戏 a&b=c"}}, "POST", listener);
    auto upload =
        client->requestWithURL("statuses/upload.json", {{"status", "pic"}, {"pic", picture}}, "POST", listener);
    EXPECT_TRUE(listener->heard.empty()) << "answers come on a later turn";
    ASSERT_TRUE(waitHeard(3));
    EXPECT_TRUE(client->runningRequests().empty());
    EXPECT_EQ(upload->parameter("status"), "pic");

    auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    std::sort(sent.begin(), sent.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    const auto& get = sent[2];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/users/show.json");
    EXPECT_EQ(get.query, (tk::Pairs{{"uid", "1750 & co"}, {"access_token", "tok-en+/="}}));
    const auto& form = sent[0];
    EXPECT_EQ(form.path, "/statuses/update.json");
    EXPECT_EQ(form.method, "POST");
    EXPECT_EQ(form.form, (tk::Pairs{{"status", "戏 a&b=c"}, {"access_token", "tok-en+/="}}));
    EXPECT_TRUE(form.queryRaw.empty());
    const auto& multipart = sent[1];
    EXPECT_EQ(multipart.path, "/statuses/upload.json");
    EXPECT_EQ(multipart.header("Content-Type").rfind("multipart/form-data", 0), 0u);
    EXPECT_EQ(multipart.formValue("status"), "pic");
    EXPECT_EQ(multipart.formValue("access_token"), "tok-en+/=");
    ASSERT_EQ(multipart.files.size(), 1u);
    EXPECT_EQ(multipart.files[0].key, "pic");
    auto decoded = pf::Image::fromData(multipart.files[0].content);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 4);
}

TEST_F(WeiboClientTest, ErrorRepliesReachTheRequestDelegate) {
    logIn();
    server.route("/comments/create.json", tk::Reply::jsonText(R"({"error_code":20019,"error":"repeat"})", 400));
    server.route("/comments/show.json", tk::Reply::text("<html>busy</html>", 502, "text/html"));
    server.route("/statuses/repost.json", tk::Reply::close());
    client->requestWithURL("comments/create.json", {{"comment", "x"}, {"id", "9"}}, "POST", listener);
    ASSERT_TRUE(waitHeard(1));
    EXPECT_EQ(listener->heard.back(), "finished create.json");
    EXPECT_EQ(pf::integerAt(listener->lastResult, "error_code"), 20019);
    client->requestWithURL("comments/show.json", {{"id", "9"}}, "GET", listener);
    ASSERT_TRUE(waitHeard(2));
    EXPECT_EQ(listener->heard.back(), "failed show.json");
    client->requestWithURL("statuses/repost.json", {{"id", "9"}}, "POST", listener);
    ASSERT_TRUE(waitHeard(3));
    EXPECT_EQ(listener->heard.back(), "failed repost.json");
    te.advance(30);
    EXPECT_EQ(listener->heard.size(), 3u) << "one answer each";
}

TEST_F(WeiboClientTest, WithoutAValidLoginNothingIsSentAndTheTokenIsReportedInvalid) {
    struct Case {
        const char* name;
        bool loggedIn;
        double expiresIn; // seconds from now
    };
    for (const Case& c : {Case{"never logged in", false, 0}, Case{"expired", true, -1}, Case{"expires now", true, 0}}) {
        SCOPED_TRACE(c.name);
        client->logOut();
        if (c.loggedIn) {
            client->setUserID("1750");
            client->setAccessToken("stale");
            client->setExpirationDate(te.env().now() + c.expiresIn);
        }
        listener->heard.clear();
        EXPECT_EQ(client->requestWithURL("users/show.json", {}, "GET", listener), nullptr);
        EXPECT_TRUE(listener->heard.empty());
        te.advance(0);
        EXPECT_EQ(listener->heard, (std::vector<std::string>{"token invalid", "failed without request"}));
    }
    te.advance(1);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(WeiboClientTest, LoginIsPlayedByTheMicroblogSideAndLogoutIsHeardAtOnce) {
    EXPECT_FALSE(client->cancelLogin()) << "no login waits";
    client->logIn();
    EXPECT_TRUE(client->isLoggingIn());
    ASSERT_TRUE(client->cancelLogin());
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_FALSE(client->completeLogin("1", "t", te.env().now() + 60)) << "one answer per login";
    te.advance(0);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"cancelled"});

    // The microblog application returns through its URL.
    const std::string scheme = "sinaweibosso." + client->appKey();
    EXPECT_FALSE(client->handleOpenURL("wx123://oauth?code=1"));
    client->logIn();
    EXPECT_TRUE(client->handleOpenURL(scheme + "://?sso_error_user_cancelled=1"));
    client->logIn();
    EXPECT_TRUE(client->handleOpenURL(scheme + "://?access_token=a%2Bb&expires_in=600&uid=77"));
    te.advance(0);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"cancelled", "cancelled", "logged in"}));
    EXPECT_EQ(client->accessToken(), "a+b");
    EXPECT_EQ(client->userID(), "77");
    EXPECT_DOUBLE_EQ(*client->expirationDate(), te.env().now() + 600);
    EXPECT_TRUE(client->isAuthValid());

    // A valid login logs in again without the microblog side.
    listener->heard.clear();
    client->logIn();
    EXPECT_FALSE(client->isLoggingIn());
    te.advance(0);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"logged in"});

    listener->heard.clear();
    client->logOut();
    EXPECT_EQ(listener->heard, std::vector<std::string>{"logged out"});
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_EQ(client->accessToken(), "");
}

} // namespace weibo_client_test
