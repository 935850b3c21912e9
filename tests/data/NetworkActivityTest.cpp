/*
 * Checks the shared network activity indicator on pf::Application against requests from a
 * QBServiceManager and a WDServiceManager running at once. A fake server answers one path and
 * never answers another, so one request ends early and the other ends only by timing out.
 * Delegates count each outcome, finished or failed, so the tests can wait for a request to end and
 * then read the indicator and the running-request count.
 */
#include "data/QBServer.h"
#include "data/QBServiceManager.h"
#include "data/WDServiceManager.h"

#include "platform/ui/Application.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace network_activity_test {

struct QBOutcomes : QBServiceManagerDelegate {
    void requestDidFinished(const pf::Value&) override { ++count; }
    void requestDidFailed() override { ++count; }
    int count = 0;
};

struct WDOutcomes : WDServiceManagerDelegate {
    void requestDidFinished(const pf::Value&) override { ++count; }
    void requestDidFailed() override { ++count; }
    int count = 0;
};

// Members are built in declaration order, so the server exists before env reads its host. The
// managers are declared last, so they are destroyed before the environment and the server.
class NetworkActivityTest : public ::testing::Test {
protected:
    NetworkActivityTest() {
        // One route replies at once with a JSON result and the other never replies; each test
        // picks whichever it needs through replying() and hanging().
        server.route("/mivost/api", tk::Reply::jsonText(R"({"result":"1000"})"));
        server.route("/mivost/hang", tk::Reply::hang());
        // The delegates are shared pointers that the fixture keeps, so they outlive every request
        // the managers send.
        qb->setDelegate(qbOutcomes);
        wd->setDelegate(wdOutcomes);
    }

    static bool visible() { return pf::Application::shared().isNetworkActivityIndicatorVisible(); }
    static std::string replying() { return QBServer::contentURL("api?method=category"); }
    static std::string hanging() { return QBServer::contentURL("hang"); }

    tk::FakeServer server;
    tk::TestEnvironment env{tk::serving(server.host())};
    std::shared_ptr<QBOutcomes> qbOutcomes = std::make_shared<QBOutcomes>();
    std::shared_ptr<WDOutcomes> wdOutcomes = std::make_shared<WDOutcomes>();
    std::shared_ptr<QBServiceManager> qb = QBServiceManager::create();
    std::shared_ptr<WDServiceManager> wd = WDServiceManager::create();
};

TEST_F(NetworkActivityTest, OverlappingRequestsOfTwoManagersKeepTheIndicatorOnUntilBothEnd) {
    // Both orders are run so the indicator cannot depend on which manager's request ends last. The
    // counts are taken before each pass because the fixture and its counters carry over from the
    // first pass.
    for (const bool qbEndsFirst : {true, false}) {
        SCOPED_TRACE(qbEndsFirst ? "the content manager's request ends first" : "the picture manager's ends first");
        const int qbBefore = qbOutcomes->count;
        const int wdBefore = wdOutcomes->count;
        qb->sendUrlRequest(qbEndsFirst ? replying() : hanging());
        wd->sendUrlRequest(qbEndsFirst ? hanging() : replying());
        EXPECT_TRUE(visible());
        ASSERT_TRUE(
            env.runUntil([&] { return qbEndsFirst ? qbOutcomes->count > qbBefore : wdOutcomes->count > wdBefore; }));
        EXPECT_TRUE(visible()) << "the other manager's request still runs";
        // Advancing 10.1 seconds of virtual time must time out the hanging request and call its
        // delegate's failure, which ends the last running request.
        env.advance(10.1); // the hanging request times out
        EXPECT_EQ(qbOutcomes->count, qbBefore + 1);
        EXPECT_EQ(wdOutcomes->count, wdBefore + 1);
        EXPECT_FALSE(visible());
    }
}

// Two requests from qb and one from wd all hang, so only cancel and dropping a manager can end
// them.
TEST_F(NetworkActivityTest, CancellingOrDroppingAManagerEndsOnlyItsOwnRequests) {
    qb->sendUrlRequest(hanging());
    qb->sendUrlRequest(hanging());
    wd->sendUrlRequest(hanging());
    // Waiting until the server has seen all three requests makes sure they are running before the
    // count is read.
    ASSERT_TRUE(server.waitForRequests(3));
    EXPECT_EQ(pf::Application::shared().runningNetworkRequests(), 3);
    qb->cancel();
    // The qb cancel ends its two requests, but wd's request keeps the indicator on.
    EXPECT_TRUE(visible());
    // Releasing the only shared pointer to wd must end its request, which brings the running count
    // to zero.
    wd.reset();
    EXPECT_FALSE(visible());
    EXPECT_EQ(pf::Application::shared().runningNetworkRequests(), 0);
}

} // namespace network_activity_test
