/*
 * Tests a queue that parses JSON reply bodies and hands each parsed value to its callback through
 * the run loop, on the real clock. Answers keep the order that parse was called in, even when the
 * first body costs far more to parse than the rest. A body that is not JSON answers a null value.
 * Destroying the queue drops its pending callbacks without running them and frees what they
 * captured.
 */
#include "platform/net/ReplyParseQueue.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace reply_parse_queue_test {

// Builds {"list":[0,1,...]}, with the comma skipped before the first entry; longList(3) gives
// {"list":[0,1,2]}.
std::string longList(int entries) {
    std::string text = R"({"list":[)";
    for (int i = 0; i < entries; ++i) text += (i ? "," : "") + std::to_string(i);
    return text + "]}";
}

// Answers come in the order asked, whatever each costs to parse; a body that is not JSON
// answers null.
TEST(ReplyParseQueueOnTheRealClock, AnswersComeInTheOrderAsked) {
    pf::RealClock clock;
    pf::RunLoop loop(clock);
    pf::ReplyParseQueue queue(loop);
    std::vector<std::string> answers;
    // Turns each answer into a comparable string: "null", the list's length, or the value's JSON
    // text.
    const auto answer = [&answers](pf::Value reply) {
        if (reply.is_null()) answers.emplace_back("null");
        else if (reply.contains("list")) answers.push_back(std::to_string(reply["list"].size()));
        else answers.push_back(pf::toJSON(reply));
    };
    queue.parse(longList(200000), answer);
    queue.parse("not json", answer);
    queue.parse(R"({"result":1000})", answer);
    EXPECT_TRUE(queue.busy());
    EXPECT_EQ(queue.inFlight(), 3u);
    // The number of turns is capped so that a stuck queue fails the test instead of hanging it.
    for (int turns = 0; turns < 1000 && queue.busy(); ++turns) loop.runOnce(60);
    EXPECT_FALSE(queue.busy());
    // The 200000-entry list was asked first and answers first, ahead of both cheaper bodies.
    EXPECT_EQ(answers, (std::vector<std::string>{"200000", "null", R"({"result":1000})"}));
}

// A queue that goes with parses asked answers none of them, and what the answers held is freed.
TEST(ReplyParseQueueOnTheRealClock, AQueueGoneDropsItsAnswers) {
    pf::RealClock clock;
    pf::RunLoop loop(clock);
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> held = token;
    bool answered = false;
    {
        pf::ReplyParseQueue queue(loop);
        queue.parse(longList(200000), [token, &answered](pf::Value) { answered = true; });
        queue.parse(longList(10), [token, &answered](pf::Value) { answered = true; });
        std::vector<pf::Value> rows(pf::ReplyParseQueue::kFreedAside, pf::Value::object({{"name", "x"}}));
        queue.release(std::move(rows));
        // Once this reference goes, the two callbacks are token's only owners, so held expires
        // only if the queue freed them.
        token.reset();
    }
    EXPECT_TRUE(held.expired());
    // One turn after the queue is gone must run none of its callbacks.
    loop.runOnce(0);
    EXPECT_FALSE(answered);
}

} // namespace reply_parse_queue_test
