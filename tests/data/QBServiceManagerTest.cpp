/*
 * Drives QBServiceManager against a local fake server, inside a test environment whose virtual
 * clock the tests advance by hand. While a send runs, the manager exposes its connection as
 * appListFeedConnection and logs the URL and the reply. It reports to the delegate given by
 * setDelegate: the raw body through forImageData if the delegate answers for it, then the parsed
 * JSON or nil through requestDidFinished, or requestDidFailed on timeout or an unreachable host.
 * The fixture gives each test a server, an environment serving that server's host, a Recorder set
 * as delegate in the constructor, and a fresh manager. Later tests cover overlapping sends,
 * cancel, owners or managers going away, the activity indicator, synchronous requests and
 * reachability.
 */
#include "data/QBServiceManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/net/HttpConnection.h"
#include "platform/ui/Application.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qb_service_manager_test {

// Writes down what a manager tells it, in order.
class Recorder : public QBServiceManagerDelegate {
public:
    // wantsData becomes answersForImageData, so a Recorder built with false shows that a delegate
    // declining raw data still gets the parsed reply.
    explicit Recorder(bool wantsData = true) : m_wantsData(wantsData) {}
    bool answersForImageData() const override { return m_wantsData; }
    void forImageData(const std::string& data) override { events.push_back("data:" + data); }
    // A null reply, as given for a body that is not JSON, is written as "nil", so tests can tell
    // it apart from any JSON value.
    void requestDidFinished(const pf::Value& reply) override {
        events.push_back("finished:" + (reply.is_null() ? std::string("nil") : pf::toJSON(reply)));
    }
    void requestDidFailed() override { events.push_back("failed"); }

    // Every callback appends here in arrival order. Tests either compare the whole vector or wait
    // until it reaches a size.
    std::vector<std::string> events;

private:
    bool m_wantsData;
};

// An 18-byte binary body built with an explicit length so the embedded zero bytes stay in the
// string. It is not JSON, so its parsed reply is recorded as nil.
const std::string kPicture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);

class QBServiceManagerTest : public ::testing::Test {
protected:
    // The manager reports to the recorder from the start. Tests that need a different delegate
    // call setDelegate again.
    QBServiceManagerTest() { manager->setDelegate(recorder); }

    // Pumps the environment until at least n events have arrived. The bool is runUntil's own
    // result, which every caller asserts.
    bool waitForEvents(size_t n) {
        return env.runUntil([&] { return recorder->events.size() >= n; });
    }
    std::string host() const { return server.host(); }

    // Declared before env because env's initializer reads server.host(), and members are built in
    // declaration order.
    tk::FakeServer server;
    tk::TestEnvironment env{tk::serving(server.host())};
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<QBServiceManager> manager = QBServiceManager::create();
};

// The URL is given whole, with a raw Chinese title, a space and a percent sign. The manager
// escapes it once: the title arrives as UTF-8 percent escapes that decode back to the typed value,
// and the & and = between parameters stay separators.
TEST_F(QBServiceManagerTest, SendsTheWholeURLEscapedOnceWithTheTwoHeaders) {
    server.route("/mivost/api", tk::Reply::json({{"result", "1000"}, {"list", pf::Value::array()}}));
    manager->sendUrlRequest("http://" + host() +
                            "/mivost/api?method=searchcontentsbykeyword&contentstitle=梅兰芳 50%&pageno=1");
    // The header values as the connection is given them: the blank before "gzip" included
    // (HTTP itself drops it on the wire).
    auto connection = manager->appListFeedConnection();
    // The connection is read straight after the send, before the event loop runs, so it is still
    // open and its request can be inspected.
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->request().headers,
              (pf::HttpHeaders{{"referer", "http://" + host()}, {"Accept-Encoding", " gzip, deflate"}}));
    // A ten-second request timeout; AServerThatNeverAnswersFailsAfterTenSeconds checks that it
    // fires at that point.
    EXPECT_DOUBLE_EQ(connection->request().timeout, 10);
    ASSERT_TRUE(waitForEvents(2));

    const tk::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target,
              "/mivost/api?method=searchcontentsbykeyword&contentstitle=%E6%A2%85%E5%85%B0%E8%8A%B3%2050%25&pageno=1");
    EXPECT_EQ(request.queryValue("contentstitle"), "梅兰芳 50%");
    EXPECT_EQ(request.header("referer"), "http://" + host());
    EXPECT_EQ(request.header("Accept-Encoding"), "gzip, deflate");
    // The raw body comes first, then the same JSON as the parsed reply, and nothing else.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{R"(data:{"list":[],"result":"1000"})",
                                                          R"(finished:{"list":[],"result":"1000"})"}));
}

TEST_F(QBServiceManagerTest, TheSafeFormEscapesEachValueAndNothingElse) {
    server.route("/mivost/api", tk::Reply::json({{"result", "1000"}}));
    // With a parameter list, each value is escaped on its own. The &, =, #, + and % inside
    // reporttype stay one parameter, and the community remark arrives as backslash-u text.
    manager->sendUrlRequest(QBServer::contentURL("api"), {{"method", "insertcommentreport"},
                                                          {"reporttype", "广告 & 50%=#1+"},
                                                          QBParam::community("remark", "好戏"),
                                                          {"pageno", 2}});
    ASSERT_TRUE(waitForEvents(2));
    const tk::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.target,
              "/mivost/api?method=insertcommentreport&reporttype=%E5%B9%BF%E5%91%8A%20%26%2050%25%3D%231%2B"
              "&remark=%5Cu597d%5Cu620f&pageno=2");
    EXPECT_EQ(request.query, (tk::Pairs{{"method", "insertcommentreport"},
                                        {"reporttype", "广告 & 50%=#1+"},
                                        {"remark", "\\u597d\\u620f"},
                                        {"pageno", "2"}}));
}

// The log gets exactly two lines: one for the URL and one for the reply. The pkey value must
// appear in neither, though the parameter name stays in the URL line.
TEST_F(QBServiceManagerTest, LogsTheURLAndTheReplyWithSecretsRedacted) {
    server.route("/mivost/GetAllUnreadedInfoCount",
                 tk::Reply::jsonText(R"({"result":"1000","pkey":"k-123","unreadlettercount":2})"));
    pf::Log::shared().clear();
    manager->sendUrlRequest(QBServer::contentURL("GetAllUnreadedInfoCount"), {{"currentuserid", 9}, {"pkey", "k-123"}});
    ASSERT_TRUE(waitForEvents(2));
    const auto& lines = pf::Log::shared().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("GetAllUnreadedInfoCount?currentuserid=9&pkey="), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("unreadlettercount"), std::string::npos) << lines[1];
    for (const std::string& line : lines) EXPECT_EQ(line.find("k-123"), std::string::npos) << line;
}

// forImageData gets the raw body and requestDidFinished the parse result, even for 500 and 503
// statuses. A binary or HTML body parses to nil, a JSON array is passed on as it is, and a gzip
// body is inflated before both calls.
TEST_F(QBServiceManagerTest, ForImageDataComesFirstThenTheParsedReplyWhateverTheStatus) {
    struct Case {
        tk::Reply reply;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {tk::Reply::bytes(kPicture, "image/png"), {"data:" + kPicture, "finished:nil"}},
        {tk::Reply::jsonText(R"({"result":"1006"})", 500),
         {R"(data:{"result":"1006"})", R"(finished:{"result":"1006"})"}},
        {tk::Reply::text("<html>busy</html>", 503), {"data:<html>busy</html>", "finished:nil"}},
        {tk::Reply::jsonText("[1,2]"), {"data:[1,2]", "finished:[1,2]"}},
        {tk::Reply::gzip(R"({"result":"1000"})"), {R"(data:{"result":"1000"})", R"(finished:{"result":"1000"})"}},
    };
    for (const Case& c : cases) {
        // Rerouting the same path each round lets one manager send five times. Clearing the events
        // first keeps each comparison to that round's two calls.
        server.route("/mivost/advertisement", c.reply);
        recorder->events.clear();
        manager->sendUrlRequest(QBServer::contentURL("advertisement?method=advertisement"));
        ASSERT_TRUE(waitForEvents(2));
        EXPECT_EQ(recorder->events, c.events);
    }
}

// The quiet delegate hears only requestDidFinished. A bare QBServiceManagerDelegate and an empty
// delegate must still let their requests reach the server and end.
TEST_F(QBServiceManagerTest, ADelegateHearsOnlyWhatItAnswers) {
    server.route("/mivost/api", tk::Reply::jsonText(R"({"result":"1000"})"));
    auto quiet = std::make_shared<Recorder>(false);
    manager->setDelegate(quiet);
    manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    ASSERT_TRUE(env.runUntil([&] { return !quiet->events.empty(); }));
    EXPECT_EQ(quiet->events, (std::vector<std::string>{R"(finished:{"result":"1000"})"}));

    // One that answers nothing, and none at all.
    auto silent = std::make_shared<QBServiceManagerDelegate>();
    manager->setDelegate(silent);
    manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    manager->setDelegate({});
    manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    // All three requests reached the server. The manager must then drop its connection even when
    // there is no one to tell.
    ASSERT_TRUE(server.waitForRequests(3));
    EXPECT_TRUE(env.runUntil([&] { return !manager->appListFeedConnection(); }));
}

TEST_F(QBServiceManagerTest, AServerThatNeverAnswersFailsAfterTenSeconds) {
    server.route("/mivost/api", tk::Reply::hang());
    manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(manager->appListFeedConnection());
    // Virtual time only: just short of the ten-second timeout nothing has been reported yet.
    env.advance(9.9);
    EXPECT_TRUE(recorder->events.empty());
    // At 10.1 seconds the timeout has passed, giving one failure and no connection left.
    env.advance(0.2);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"failed"}));
    EXPECT_FALSE(manager->appListFeedConnection());
}

// With the server stopped, the failure arrives through the event loop. Advancing past the timeout
// afterwards must not add a second failed event.
TEST_F(QBServiceManagerTest, AnUnreachableServerFails) {
    server.stop();
    manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    ASSERT_TRUE(waitForEvents(1));
    env.advance(11);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"failed"}));
}

TEST_F(QBServiceManagerTest, AnOwnerGoneLeavesNoCallBehind) {
    server.route("/mivost/api", tk::Reply::jsonText(R"({"result":"1000"})"));
    auto events = std::make_shared<std::vector<std::string>>();
    {
        auto owner = std::make_shared<Recorder>();
        manager->setDelegate(owner);
        // The owner's scope ends right after this send, before the reply. The test only checks
        // that the connection still ends with no one left to call.
        manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    } // the owner goes before the reply arrives
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(env.runUntil([&] { return !manager->appListFeedConnection(); }));

    // The manager itself going away while its request runs: nothing, no crash.
    server.route("/mivost/slow", tk::Reply::hang());
    manager->setDelegate(recorder);
    manager->sendUrlRequest(QBServer::contentURL("slow"));
    ASSERT_TRUE(server.waitForRequests(2));
    // Drops the last reference while the request hangs. Advancing past the timeout must then reach
    // no delegate and must not crash.
    manager.reset();
    env.advance(11);
    EXPECT_TRUE(recorder->events.empty());
}

TEST(QBServiceManagerTeardownTest, AManagerKeptByTheEnvironmentEndsWithItsRequestRunning) {
    tk::FakeServer server;
    server.route("/mivost/api", tk::Reply::hang());
    auto recorder = std::make_shared<Recorder>();
    {
        tk::TestEnvironment env{tk::serving(server.host())};
        auto kept = QBServiceManager::create();
        // The environment's shared store keeps the manager alive past this block. Tearing the
        // environment down with the request still hanging must not call the delegate.
        env.env().setShared("kept manager", kept);
        kept->setDelegate(recorder);
        kept->sendUrlRequest(QBServer::contentURL("api?method=category"));
        ASSERT_TRUE(server.waitForRequests(1));
    }
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(QBServiceManagerTest, TwoOverlappingSendsEachReportTheirOwnBody) {
    const std::string first(200000, 'a');
    server.route("/mivost/first", tk::Reply::text(first));
    // The server holds the 200000-byte first reply until released, so the second send finishes
    // first.
    server.hold("/mivost/first");
    server.route("/mivost/second", tk::Reply::jsonText(R"({"result":"1000","which":"second"})"));

    manager->sendUrlRequest(QBServer::contentURL("first"));
    auto firstConnection = manager->appListFeedConnection();
    manager->sendUrlRequest(QBServer::contentURL("second"));
    // appListFeedConnection names the newest send while it runs.
    EXPECT_NE(manager->appListFeedConnection(), firstConnection);

    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{R"(data:{"result":"1000","which":"second"})",
                                                          R"(finished:{"result":"1000","which":"second"})"}));
    // The first still runs and is the one an owner would cancel now.
    EXPECT_EQ(manager->appListFeedConnection(), firstConnection);

    // When the second send finishes, the connection falls back to the first, which still runs;
    // once the first finishes as well, none is left.
    server.release("/mivost/first");
    ASSERT_TRUE(waitForEvents(4));
    // The long non-JSON body arrives whole as raw data and parses to nil.
    EXPECT_EQ(recorder->events[2], "data:" + first);
    EXPECT_EQ(recorder->events[3], "finished:nil");
    EXPECT_FALSE(manager->appListFeedConnection());
}

TEST_F(QBServiceManagerTest, AnOwnerCanCancelTheRunningRequest) {
    server.route("/mivost/api", tk::Reply::hang());
    manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    ASSERT_TRUE(server.waitForRequests(2));
    // Cancel stops both hanging sends: no connection is left, and no failure comes even after the
    // timeout would have fired.
    manager->cancel();
    EXPECT_FALSE(manager->appListFeedConnection());
    env.advance(11);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(QBServiceManagerTest, TheNetworkActivityIndicatorShowsWhileARequestRuns) {
    auto visible = [] { return pf::Application::shared().isNetworkActivityIndicatorVisible(); };
    server.route("/mivost/api", tk::Reply::jsonText(R"({"result":"1000"})"));
    server.route("/mivost/hang", tk::Reply::hang());

    manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    // The indicator is already on right after the send, before the event loop runs.
    EXPECT_TRUE(visible());
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_FALSE(visible());

    manager->sendUrlRequest(QBServer::contentURL("hang"));
    EXPECT_TRUE(visible());
    // A timeout turns the indicator off just as a finished reply does.
    env.advance(10.1);
    EXPECT_EQ(recorder->events.back(), "failed");
    EXPECT_FALSE(visible());

    manager->sendUrlRequest(QBServer::contentURL("hang"));
    EXPECT_TRUE(visible());
    manager->cancel();
    EXPECT_FALSE(visible());

    // Overlapping sends: the indicator stays while one of them still runs.
    manager->sendUrlRequest(QBServer::contentURL("hang"));
    manager->sendUrlRequest(QBServer::contentURL("api?method=category"));
    // Five events: the first reply's two, the timeout's failure, and the category reply's two. The
    // cancelled send adds none, and the hanging send keeps the indicator on.
    ASSERT_TRUE(waitForEvents(5));
    EXPECT_TRUE(visible());
    manager->cancel();
    EXPECT_FALSE(visible());
}

TEST_F(QBServiceManagerTest, SynchronousRequests) {
    server.route("/mivost/api", tk::Reply::jsonText(R"({"result":"1000"})"));
    server.route("/pic", tk::Reply::bytes(kPicture));
    const std::string base = "http://" + host();
    // The static form's flag chooses parsing. With true the reply is parsed JSON, or null when the
    // body is not JSON. With false the raw body comes back as a binary value.
    EXPECT_EQ(QBServiceManager::sendSyncUrlRequest(base + "/mivost/api?method=category", true),
              pf::Value({{"result", "1000"}}));
    const pf::Value raw = QBServiceManager::sendSyncUrlRequest(base + "/pic", false);
    ASSERT_TRUE(raw.is_binary());
    EXPECT_EQ(std::string(raw.get_binary().begin(), raw.get_binary().end()), kPicture);
    EXPECT_TRUE(QBServiceManager::sendSyncUrlRequest(base + "/pic", true).is_null());
    // Used as it stands: no extra headers.
    EXPECT_FALSE(server.lastRequest().hasHeader("referer"));
}

TEST_F(QBServiceManagerTest, NetworkAvailability) {
    pf::Reachability::shared().setStatus(pf::NetworkStatus::None);
    // hasNetWork reads the shared Reachability status. None is the only status that gives false.
    EXPECT_FALSE(QBServiceManager::hasNetWork());
    pf::Reachability::shared().setStatus(pf::NetworkStatus::Cellular);
    EXPECT_TRUE(QBServiceManager::hasNetWork());
    pf::Reachability::shared().setStatus(pf::NetworkStatus::WiFi);
    EXPECT_TRUE(QBServiceManager::hasNetWork());
}

} // namespace qb_service_manager_test
