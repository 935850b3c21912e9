#include "platform/net/HttpRequest.h"
#include "platform/net/HttpEngine.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace http_request_test {

struct Owner : pf::HttpRequestDelegate {
    std::vector<std::string> heard;
    void requestFinished(pf::HttpRequest& r) override { heard.push_back("finished " + std::to_string(r.tag())); }
    void requestFailed(pf::HttpRequest& r) override { heard.push_back("failed " + std::to_string(r.tag())); }
};

class HttpRequestTest : public ::testing::Test {
protected:
    tk::FakeServer server;
    tk::TestEnvironment te{tk::serving(server.host())};
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();

    bool waitHeard(size_t n) {
        return te.runUntil([&] { return owner->heard.size() >= n; });
    }
};

TEST_F(HttpRequestTest, AGetReportsFinishedOnceWithTheReplyAndRunsItsBlockAfterTheDelegate) {
    server.route("/weibo/mivost/api", "getweiboinfo", tk::Reply::json({{"result", "1000"}}));
    std::vector<std::string> order;
    {
        auto request = pf::HttpRequest::requestWithURL(server.url("/weibo/mivost/api?method=getweiboinfo&pageno=1"));
        request->setTag(7);
        request->setUserInfo({{"page", 1}});
        request->addRequestHeader("referer", "first");
        request->addRequestHeader("Referer", "second");
        request->setDelegate(owner);
        request->setCompletionBlock([&](pf::HttpRequest& r) {
            order.push_back("block");
            EXPECT_EQ(owner->heard.size(), 1u);
            EXPECT_EQ(r.responseStatusCode(), 200);
            EXPECT_EQ(pf::parseJSON(r.responseString()).value_or(nullptr), (pf::Value{{"result", "1000"}}));
            EXPECT_EQ(pf::integerAt(r.userInfo(), "page"), 1);
            EXPECT_FALSE(r.error());
        });
        request->setFailedBlock([&](pf::HttpRequest&) { order.push_back("failed block"); });
        request->startAsynchronous();
    } // only the engine holds it now
    ASSERT_TRUE(waitHeard(1));
    te.advance(30);
    EXPECT_EQ(owner->heard, std::vector<std::string>{"finished 7"});
    EXPECT_EQ(order, std::vector<std::string>{"block"});
    auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.body, "");
    EXPECT_EQ(sent.header("Referer"), "second");
}

TEST_F(HttpRequestTest, AFormPostSendsItsFieldsEscaped) {
    server.route("/mivost/insertletter", tk::Reply::json({{"result", "1000"}}));
    auto request = pf::HttpRequest::requestWithURL(server.url("/mivost/insertletter"));
    request->setPostValue("remark", "a&b=c+d #戏 100%");
    request->setPostValue("sid", "42");
    request->setDelegate(owner);
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(1));
    auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.form, (tk::Pairs{{"remark", "a&b=c+d #戏 100%"}, {"sid", "42"}}));
    EXPECT_EQ(sent.header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);
    EXPECT_TRUE(sent.queryRaw.empty());
}

TEST_F(HttpRequestTest, AMultipartUploadArrivesWithItsParts) {
    server.route("/upload", tk::Reply::json({{"result", "1000"}}));
    const std::string jpeg("\xFF\xD8\xFF\xE0\0\r\n--x\xFF\xD9", 12);
    auto request = pf::HttpRequest::requestWithURL(server.url("/upload?method=upload"));
    request->setPostValue("userid", "42");
    request->addData(jpeg, "avatar.jpg", "image/jpeg", "pic");
    request->setDelegate(owner);
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(1));
    auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_EQ(sent.formValue("userid"), "42");
    ASSERT_EQ(sent.files.size(), 1u);
    EXPECT_EQ(sent.files[0].key, "pic");
    EXPECT_EQ(sent.files[0].fileName, "avatar.jpg");
    EXPECT_EQ(sent.files[0].contentType, "image/jpeg");
    EXPECT_EQ(sent.files[0].content, jpeg);
}

TEST_F(HttpRequestTest, MethodsFollowTheFormUnlessSet) {
    struct Case {
        std::string method; // set explicitly, or ""
        bool field;
        std::string sent;
    };
    for (const Case& c :
         std::vector<Case>{{"", false, "GET"}, {"", true, "POST"}, {"POST", false, "POST"}, {"GET", false, "GET"}}) {
        auto request = pf::HttpRequest::requestWithURL(server.url("/m?x=1"));
        if (!c.method.empty()) request->setRequestMethod(c.method);
        if (c.field) request->setPostValue("k", "v");
        EXPECT_EQ(request->buildRequest().method, c.sent);
    }
    // A POST with an empty form still arrives as a POST with its query.
    auto request = pf::HttpRequest::requestWithURL(server.url("/mivost/insertcomment?method=insertcomment&sid=1"));
    request->setRequestMethod("POST");
    request->setDelegate(owner);
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(1));
    EXPECT_EQ(server.lastRequest().method, "POST");
    EXPECT_EQ(server.lastRequest().queryValue("sid"), "1");
}

TEST_F(HttpRequestTest, FailureTimeOutAndCancel) {
    server.route("/hang", tk::Reply::hang());
    tk::FakeServer gone;
    const std::string refused = gone.url("/x");
    gone.stop();

    auto failing = pf::HttpRequest::requestWithURL(refused);
    failing->setTag(1);
    int failedBlocks = 0;
    failing->setFailedBlock([&](pf::HttpRequest& r) {
        ++failedBlocks;
        EXPECT_TRUE(r.error());
    });
    failing->setDelegate(owner);
    failing->startAsynchronous();

    auto hanging = pf::HttpRequest::requestWithURL(server.url("/hang"));
    hanging->setTag(2);
    hanging->setDelegate(owner);
    hanging->startAsynchronous();

    auto cancelled = pf::HttpRequest::requestWithURL(server.url("/hang"));
    cancelled->setTag(3);
    cancelled->setDelegate(owner);
    cancelled->setCompletionBlock([&](pf::HttpRequest&) { ADD_FAILURE() << "cancelled request finished"; });
    cancelled->startAsynchronous();

    ASSERT_TRUE(waitHeard(1));
    ASSERT_TRUE(server.waitForRequests(2));
    cancelled->cancel();
    te.advance(9.9);
    EXPECT_EQ(owner->heard, std::vector<std::string>{"failed 1"});
    te.advance(0.1);
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"failed 1", "failed 2"}));
    ASSERT_TRUE(hanging->error());
    EXPECT_TRUE(hanging->error()->timedOut);
    EXPECT_EQ(failedBlocks, 1);
    te.advance(60);
    EXPECT_EQ(owner->heard.size(), 2u);
}

TEST_F(HttpRequestTest, AReplyPastItsCapIsAFailure) {
    server.route("/long", tk::Reply::text(std::string(5000, 'x')));
    auto request = pf::HttpRequest::requestWithURL(server.url("/long"));
    EXPECT_EQ(request->maxResponseBytes(), size_t(16) << 20);
    request->setTag(4);
    request->setMaxResponseBytes(4096);
    request->setDelegate(owner);
    int failedBlocks = 0;
    request->setFailedBlock([&](pf::HttpRequest& r) {
        ++failedBlocks;
        ASSERT_TRUE(r.error());
        EXPECT_EQ(r.error()->code, pf::kReplyTooLarge);
        EXPECT_LE(r.responseData().size(), 4096u);
    });
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(1));
    te.advance(30);
    EXPECT_EQ(owner->heard, std::vector<std::string>{"failed 4"});
    EXPECT_EQ(failedBlocks, 1);

    request->setMaxResponseBytes(5000);
    request->startAsynchronous();
    ASSERT_TRUE(waitHeard(2));
    EXPECT_EQ(owner->heard.back(), "finished 4");
    EXPECT_EQ(request->responseData().size(), 5000u);
}

TEST_F(HttpRequestTest, AnOwnerGoneBeforeTheReplyIsNotCalled) {
    server.route("/slow", tk::Reply::text("x"));
    auto request = pf::HttpRequest::requestWithURL(server.url("/slow"));
    request->setDelegate(owner);
    request->startAsynchronous();
    std::weak_ptr<Owner> gone = owner;
    owner.reset();
    ASSERT_TRUE(te.runUntil([&] { return request->isFinished(); }));
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(pf::HttpEngine::current()->runningCount(), 0u);
}

} // namespace http_request_test
