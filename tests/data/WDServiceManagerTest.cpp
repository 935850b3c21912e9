/*
 * Drives WDServiceManager against a fake HTTP server inside a test environment whose clock the
 * tests move by hand. A Recorder delegate turns each callback into a string in one list, so a test
 * checks what reached the server and the order of the callbacks together. The fixture's
 * constructor sets the recorder as the manager's delegate before any test sends a request.
 */
#include "data/WDServiceManager.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpConnection.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

namespace wd_service_manager_test {

// Answers true to answersForImageData and tags each callback: image bytes as data: plus the bytes,
// a finish as finished: plus the reply's JSON (or nil when the reply is null), and a failure as
// failed.
class Recorder : public WDServiceManagerDelegate {
public:
    bool answersForImageData() const override { return true; }
    void forImageData(const std::string& data) override { events.push_back("data:" + data); }
    void requestDidFinished(const pf::Value& reply) override {
        events.push_back("finished:" + (reply.is_null() ? std::string("nil") : pf::toJSON(reply)));
    }
    void requestDidFailed() override { events.push_back("failed"); }
    std::vector<std::string> events;
};

class WDServiceManagerTest : public ::testing::Test {
protected:
    WDServiceManagerTest() { manager->setDelegate(recorder); }
    // Returns what runUntil returns once at least n events are recorded. The tests assert it, so a
    // stalled manager fails there instead of at a check on a short list.
    bool waitForEvents(size_t n) {
        return env.runUntil([&] { return recorder->events.size() >= n; });
    }

    tk::FakeServer server;
    // Members initialize in declaration order, so server is built before env reads its host.
    tk::TestEnvironment env{tk::serving(server.host())};
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<WDServiceManager> manager = WDServiceManager::create();
};

TEST_F(WDServiceManagerTest, SendsTheConfiguredPictureTokenAsRefererAndLogsNothing) {
    const std::string picture("\xff\xd8\xff\xe0 jpeg bytes \xff\xd9", 18);
    server.route("/get.mvc/getTheImage", tk::Reply::bytes(picture, "image/jpeg"));
    env.env().mutableConfig()["picture"]["refererToken"] = "AbCdEfGh0123456789IjKlMnOpQrStUv";
    pf::Log::shared().clear();

    // The width goes on as raw text, and the server sees it after the fileName and appid
    // parameters that imageURL adds.
    manager->sendUrlRequest(QBServer::imageURL("6f1c") + "&width=150");
    ASSERT_TRUE(manager->appListFeedConnection());
    // Checked right after the call returns, before the environment runs. The stored header keeps
    // its leading space, while the server receives gzip, deflate.
    EXPECT_EQ(
        manager->appListFeedConnection()->request().headers,
        (pf::HttpHeaders{{"referer", "AbCdEfGh0123456789IjKlMnOpQrStUv"}, {"Accept-Encoding", " gzip, deflate"}}));
    ASSERT_TRUE(waitForEvents(2));
    const tk::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.target, "/get.mvc/getTheImage?fileName=6f1c.jpg&appid=1217&width=150");
    EXPECT_EQ(request.header("referer"), "AbCdEfGh0123456789IjKlMnOpQrStUv");
    EXPECT_EQ(request.header("Accept-Encoding"), "gzip, deflate");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"data:" + picture, "finished:nil"}));
    // The log was cleared before the request, so any line written while sending or receiving fails
    // this check.
    EXPECT_TRUE(pf::Log::shared().lines().empty());
}

TEST_F(WDServiceManagerTest, FailsAfterTenSecondsWithoutAReply) {
    server.route("/get.mvc/getTheImage", tk::Reply::hang());
    // A width given as a parameter reaches the server as the same query text as an appended one.
    manager->sendUrlRequest(QBServer::imageURL("g"), {{"width", 150}});
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.lastRequest().target, "/get.mvc/getTheImage?fileName=g.jpg&appid=1217&width=150");
    // 9.9 seconds bring no event, and 0.2 more (10.1 in all) bring exactly one failure, so the
    // timeout lies between the two.
    env.advance(9.9);
    EXPECT_TRUE(recorder->events.empty());
    env.advance(0.2);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"failed"}));
    WDServiceManager::checkNetwork(); // does nothing
}

} // namespace wd_service_manager_test
