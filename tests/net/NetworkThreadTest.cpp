#include "platform/net/HttpConnection.h"
#include "platform/net/HttpEngine.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace network_thread_test {

struct Listener : pf::HttpConnectionDelegate {
    std::vector<std::string> events;
    std::string body;
    size_t buffers = 0;
    // Cancelled when this one finishes: a connection told in the same turn.
    std::shared_ptr<pf::HttpConnection> cancelOnFinish;

    void didReceiveResponse(pf::HttpConnection&, long status, const pf::HttpHeaders&) override {
        events.push_back("response " + std::to_string(status));
    }
    void didReceiveBuffer(pf::HttpConnection&, std::string&& data) override {
        if (events.empty() || events.back() != "data") events.push_back("data");
        ++buffers;
        body += data;
    }
    void didFinishLoading(pf::HttpConnection&) override {
        events.push_back("finished");
        if (cancelOnFinish) cancelOnFinish->cancel();
    }
    void didFail(pf::HttpConnection&, const pf::HttpError& error) override {
        events.push_back("failed " + std::to_string(error.code));
    }
    bool ended() const {
        return !events.empty() && (events.back() == "finished" || events.back().rfind("failed", 0) == 0);
    }
};

class NetworkThreadTest : public ::testing::Test {
protected:
    tk::FakeServer server; // outlives the environment, whose engine closes its connections first
    tk::TestEnvironment te{tk::serving(server.host())};

    std::shared_ptr<pf::HttpConnection> get(const std::string& path, const std::shared_ptr<Listener>& listener) {
        pf::UrlRequest request;
        request.url = server.url(path);
        request.timeout = 10;
        return pf::HttpConnection::start(request, listener);
    }
    // What every transfer started so far had to tell has been told.
    void runToEnd() {
        auto last = std::make_shared<Listener>();
        server.route("/last", tk::Reply::text("last"));
        get("/last", last);
        ASSERT_TRUE(te.runUntil([&] { return last->ended(); }));
        te.advance(30);
    }
};

// A transfer the network thread has ended, its reply waiting to be told, is cancelled on the
// main thread: by the caller, or by another connection's delegate told in the same turn.
TEST_F(NetworkThreadTest, ACancelRacingAnEndedTransferTellsNothing) {
    server.route("/reply", tk::Reply::text("body"));
    auto engine = pf::HttpEngine::current();

    auto quiet = std::make_shared<Listener>();
    auto connection = get("/reply", quiet);
    ASSERT_TRUE(engine->waitForEnded(1));
    connection->cancel();
    EXPECT_FALSE(connection->isRunning());

    auto first = std::make_shared<Listener>();
    auto second = std::make_shared<Listener>();
    auto a = get("/reply", first);
    auto b = get("/reply", second);
    first->cancelOnFinish = b;
    second->cancelOnFinish = a;
    ASSERT_TRUE(engine->waitForEnded(2));
    te.advance(0);

    runToEnd();
    EXPECT_TRUE(quiet->events.empty());
    // The one told first finishes; the other hears nothing after that, nor its end.
    const std::vector<std::string> whole{"response 200", "data", "finished"};
    const bool firstWon = first->events == whole;
    const auto& lost = firstWon ? second->events : first->events;
    EXPECT_TRUE(firstWon || second->events == whole);
    EXPECT_TRUE(lost.empty() || lost == (std::vector<std::string>{"response 200", "data"})) << lost.size();
    EXPECT_EQ(server.requestCount(), 4u);
    EXPECT_EQ(engine->runningCount(), 0u);
    first->cancelOnFinish.reset();
    second->cancelOnFinish.reset();
}

// The engine goes with transfers in every state: waiting for a reply, reading a long body,
// ended with its reply not yet told. Nobody hears anything, and what they kept alive is let go.
TEST(NetworkThreadLifetime, AnEngineThatGoesWithTransfersInFlightTellsNothing) {
    tk::FakeServer server;
    server.route("/hang", tk::Reply::hang());
    server.route("/long", tk::Reply::bytes(std::string(size_t(12) << 20, 'x')));
    server.route("/reply", tk::Reply::text("body"));
    auto kept = std::make_shared<int>(0);
    std::vector<std::shared_ptr<Listener>> listeners;
    std::vector<std::shared_ptr<pf::HttpConnection>> connections;
    {
        tk::TestEnvironment te{tk::serving(server.host())};
        for (const char* path : {"/hang", "/long", "/reply"}) {
            pf::UrlRequest request;
            request.url = server.url(path);
            request.maxBodyBytes = size_t(64) << 20;
            listeners.push_back(std::make_shared<Listener>());
            connections.push_back(pf::HttpConnection::start(request, listeners.back()));
            connections.back()->retainWhileRunning(kept);
        }
        ASSERT_TRUE(pf::HttpEngine::current()->waitForEnded(1));
        EXPECT_EQ(kept.use_count(), 4);
    }
    EXPECT_EQ(kept.use_count(), 1);
    for (size_t i = 0; i < listeners.size(); ++i) {
        EXPECT_TRUE(listeners[i]->events.empty()) << i;
        EXPECT_FALSE(connections[i]->isRunning()) << i;
        connections[i]->cancel();
    }
}

// Many transfers started in one turn: each connection hears its own reply, whole and in order.
TEST_F(NetworkThreadTest, ManyTransfersAtOnceAreEachAnsweredInOrder) {
    constexpr size_t kCount = 120;
    auto bodyOf = [](size_t i) { return std::to_string(i) + std::string(i * 7919 % 60000, char('a' + i % 26)); };
    std::vector<std::shared_ptr<Listener>> listeners;
    for (size_t i = 0; i < kCount; ++i) {
        const std::string path = "/n" + std::to_string(i);
        if (i % 10 == 9) {
            server.route(path, tk::Reply::empty(404));
        } else {
            server.route(path, tk::Reply::text(bodyOf(i)));
        }
        listeners.push_back(std::make_shared<Listener>());
        get(path, listeners.back());
    }
    ASSERT_TRUE(te.runUntil(
        [&] { return std::all_of(listeners.begin(), listeners.end(), [](const auto& l) { return l->ended(); }); },
        30));
    for (size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        if (i % 10 == 9) {
            EXPECT_EQ(listeners[i]->events, (std::vector<std::string>{"response 404", "finished"}));
            continue;
        }
        EXPECT_EQ(listeners[i]->events, (std::vector<std::string>{"response 200", "data", "finished"}));
        EXPECT_EQ(listeners[i]->body, bodyOf(i));
    }
    EXPECT_EQ(server.requestCount(), kCount);
    EXPECT_EQ(pf::HttpEngine::current()->runningCount(), 0u);
}

// The network thread starts with the first transfer and takes no turn while nothing is in
// flight, however long the program stays idle or busy elsewhere.
TEST_F(NetworkThreadTest, TheNetworkThreadSleepsWhileNothingIsInFlight) {
    server.route("/reply", tk::Reply::text("body"));
    auto engine = pf::HttpEngine::current();
    te.advance(1);
    EXPECT_EQ(engine->networkTurns(), 0u);

    auto listener = std::make_shared<Listener>();
    get("/reply", listener);
    ASSERT_TRUE(te.runUntil([&] { return listener->ended(); }));
    const size_t turns = engine->networkTurns();
    EXPECT_GT(turns, 0u);

    // Real time passes in blocking transfers beside the engine, and virtual time on the loop.
    pf::UrlRequest request;
    request.url = server.url("/reply");
    request.timeout = 10;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pf::HttpEngine::sendSynchronous(request), std::optional<std::string>("body"));
        te.advance(60);
    }
    EXPECT_EQ(engine->networkTurns(), turns);

    auto again = std::make_shared<Listener>();
    get("/reply", again);
    ASSERT_TRUE(te.runUntil([&] { return again->ended(); }));
    EXPECT_EQ(again->body, "body");
    EXPECT_GT(engine->networkTurns(), turns);
}

} // namespace network_thread_test
