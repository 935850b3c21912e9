// Replies the test holds or delays. Nothing here waits in real time for something not to
// happen: a reply that must not have come is checked after a later reply has come.
#include "platform/foundation/Environment.h"
#include "platform/net/HttpRequest.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace held_replies_test {

// A request under way and what it got: the body, and the virtual time it came.
struct Fetch {
    std::shared_ptr<pf::HttpRequest> request;
    std::optional<std::string> body;
    double at = 0;
    bool failed = false;
    bool done() const { return body || failed; }
};

std::shared_ptr<Fetch> start(const std::string& url) {
    auto fetch = std::make_shared<Fetch>();
    fetch->request = pf::HttpRequest::requestWithURL(url);
    std::weak_ptr<Fetch> weak = fetch;
    fetch->request->setCompletionBlock([weak](pf::HttpRequest& r) {
        if (auto f = weak.lock()) {
            f->body = r.responseString();
            f->at = pf::Environment::current().now();
        }
    });
    fetch->request->setFailedBlock([weak](pf::HttpRequest&) {
        if (auto f = weak.lock()) f->failed = true;
    });
    fetch->request->startAsynchronous();
    return fetch;
}

class HeldRepliesTest : public ::testing::Test {
protected:
    HeldRepliesTest() {
        server.route("/slow", tk::Reply::text("slow"));
        server.route("/quick", tk::Reply::text("quick"));
    }
    // Sends a request that is answered at once and waits for its reply.
    bool quickReplyCame() {
        auto quick = start(server.url("/quick"));
        return env.runUntil([&] { return quick->done(); }) && quick->body == "quick";
    }

    tk::FakeServer server;
    tk::TestEnvironment env{tk::serving(server.host())};
};

TEST_F(HeldRepliesTest, AHeldReplyReachesTheClientOnlyWhenTheTestReleasesIt) {
    server.hold("/slow");
    auto slow = start(server.url("/slow"));
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(quickReplyCame());
    env.advance(5);
    EXPECT_FALSE(slow->done()) << "held although a later reply came and time went on";

    server.release("/slow");
    ASSERT_TRUE(env.runUntil([&] { return slow->done(); }));
    EXPECT_EQ(slow->body, "slow");
}

TEST_F(HeldRepliesTest, AReleasedPathAnswersAtOnceAgain) {
    server.hold("/slow");
    server.release("/slow");
    auto slow = start(server.url("/slow"));
    ASSERT_TRUE(env.runUntil([&] { return slow->done(); }));
    EXPECT_EQ(slow->body, "slow");
}

TEST_F(HeldRepliesTest, ReleaseLetsEveryHeldReplyOfItsPathGoAndNoOther) {
    server.route("/other", tk::Reply::text("other"));
    server.hold("/slow");
    server.hold("/other");
    auto first = start(server.url("/slow?n=1"));
    auto second = start(server.url("/slow?n=2"));
    auto other = start(server.url("/other"));
    ASSERT_TRUE(server.waitForRequests(3));

    server.release("/slow");
    ASSERT_TRUE(env.runUntil([&] { return first->done() && second->done(); }));
    EXPECT_EQ(first->body, "slow");
    EXPECT_EQ(second->body, "slow");
    EXPECT_FALSE(other->done());
    server.release("/other");
    ASSERT_TRUE(env.runUntil([&] { return other->done(); }));
}

TEST_F(HeldRepliesTest, ADelayedReplyComesOnlyOnceTheVirtualClockHasMovedByTheDelay) {
    server.delay("/slow", 3);
    const double sent = env.env().now();
    auto slow = start(server.url("/slow"));
    ASSERT_TRUE(server.waitForRequests(1));

    env.advance(2.9);
    ASSERT_TRUE(quickReplyCame());
    EXPECT_FALSE(slow->done()) << "0.1 s of the delay left";

    env.advance(0.1);
    ASSERT_TRUE(env.runUntil([&] { return slow->done(); }));
    EXPECT_EQ(slow->body, "slow");
    EXPECT_DOUBLE_EQ(slow->at - sent, 3);
}

TEST_F(HeldRepliesTest, EachDelayedRequestCountsFromItsOwnArrival) {
    server.delay("/slow", 2);
    const double start0 = env.env().now();
    auto first = start(server.url("/slow?n=1"));
    ASSERT_TRUE(server.waitForRequests(1));
    env.advance(1);
    auto second = start(server.url("/slow?n=2"));
    ASSERT_TRUE(server.waitForRequests(2));

    env.advance(1);
    ASSERT_TRUE(env.runUntil([&] { return first->done(); }));
    ASSERT_TRUE(quickReplyCame());
    EXPECT_FALSE(second->done());
    env.advance(1);
    ASSERT_TRUE(env.runUntil([&] { return second->done(); }));
    EXPECT_DOUBLE_EQ(first->at - start0, 2);
    EXPECT_DOUBLE_EQ(second->at - start0, 3);
}

TEST_F(HeldRepliesTest, ADelayOfZeroSendsRepliesAtOnceAgain) {
    server.delay("/slow", 3);
    server.delay("/slow", 0);
    auto slow = start(server.url("/slow"));
    ASSERT_TRUE(env.runUntil([&] { return slow->done(); }));
}

TEST_F(HeldRepliesTest, AHeldAndDelayedReplyWaitsForBoth) {
    server.hold("/slow");
    server.delay("/slow", 1);
    auto slow = start(server.url("/slow"));
    ASSERT_TRUE(server.waitForRequests(1));
    env.advance(1);
    ASSERT_TRUE(quickReplyCame());
    EXPECT_FALSE(slow->done()) << "still held";
    server.release("/slow");
    ASSERT_TRUE(env.runUntil([&] { return slow->done(); }));
}

// A test that ends with replies still waiting ends cleanly, whichever of the server and
// the environment goes first, and without a later release.
TEST(HeldReplies, AServerThatGoesFirstLetsItsWaitingRepliesGo) {
    tk::TestEnvironment env;
    tk::FakeServer server;
    server.route("/slow", tk::Reply::text("slow"));
    server.hold("/slow");
    server.delay("/later", 5);
    auto held = start(server.url("/slow"));
    auto delayed = start(server.url("/later"));
    ASSERT_TRUE(server.waitForRequests(2));
    env.advance(1);
}

TEST(HeldReplies, AnEnvironmentThatGoesFirstLeavesTheServerServingTheNext) {
    tk::FakeServer server;
    server.route("/slow", tk::Reply::text("slow"));
    {
        tk::TestEnvironment env;
        server.hold("/slow");
        server.delay("/later", 5);
        auto held = start(server.url("/slow"));
        auto delayed = start(server.url("/later"));
        ASSERT_TRUE(server.waitForRequests(2));
        env.advance(1);
    }
    tk::TestEnvironment next;
    auto quick = start(server.url("/slow"));
    server.release("/slow");
    ASSERT_TRUE(next.runUntil([&] { return quick->done(); }));
    EXPECT_EQ(quick->body, "slow");
}

} // namespace held_replies_test
