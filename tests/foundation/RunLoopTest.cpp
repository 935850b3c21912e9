#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <limits>
#include <string>
#include <vector>

namespace run_loop_test {

pf::EnvironmentOptions virtualOptions() {
    pf::EnvironmentOptions o;
    o.virtualClock = true;
    return o;
}

TEST(RunLoop, TimersAndDelayedCallsFireInOrderAtTheirVirtualTimes) {
    pf::Environment env(virtualOptions());
    auto& loop = env.runLoop();
    const double start = env.now();
    std::vector<std::pair<std::string, double>> fired;
    loop.after(2.0, [&] { fired.emplace_back("b", env.now() - start); });
    loop.after(1.0, [&] { fired.emplace_back("a", env.now() - start); });
    auto repeating = loop.scheduleTimer(1.5, true, [&](pf::Timer&) { fired.emplace_back("r", env.now() - start); });
    loop.advance(3.5);
    std::vector<std::pair<std::string, double>> expected{{"a", 1.0}, {"r", 1.5}, {"b", 2.0}, {"r", 3.0}};
    EXPECT_EQ(fired, expected);
    repeating->invalidate();
    loop.advance(5);
    EXPECT_EQ(fired.size(), 4u);
}

TEST(RunLoop, RepeatingTimerMovedToDistantFutureStaysSilentUntilMovedBack) {
    pf::Environment env(virtualOptions());
    int ticks = 0;
    auto timer = env.runLoop().scheduleTimer(3.0, true, [&](pf::Timer&) { ++ticks; });
    env.runLoop().advance(3.0);
    EXPECT_EQ(ticks, 1);
    timer->setFireDate(pf::kDistantFuture);
    env.runLoop().advance(30.0);
    EXPECT_EQ(ticks, 1);
    timer->setFireDate(pf::kDistantPast);
    env.runLoop().advance(0);
    EXPECT_EQ(ticks, 2);
    env.runLoop().advance(3.0);
    EXPECT_EQ(ticks, 3);
}

TEST(RunLoop, DelaysThatAreNoNumberOrNegativeMeanNowAndDatesThatAreNoNumberNever) {
    pf::Environment env(virtualOptions());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::string> fired;
    env.runLoop().after(1.0, [&] { fired.push_back("one second"); });
    env.runLoop().after(nan, [&] { fired.push_back("nan"); });
    env.runLoop().after(-5, [&] { fired.push_back("negative"); });
    int ticks = 0;
    auto repeating = env.runLoop().scheduleTimer(nan, true, [&](pf::Timer&) { ++ticks; });
    env.runLoop().advance(0);
    EXPECT_EQ(fired, (std::vector<std::string>{"nan", "negative"}));
    EXPECT_EQ(ticks, 1);
    repeating->setFireDate(nan); // a date that is no number keeps it silent
    env.runLoop().advance(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"nan", "negative", "one second"}));
    EXPECT_EQ(ticks, 1);
}

TEST(RunLoop, PostedTasksRunInOrderOnTheNextTurn) {
    pf::Environment env(virtualOptions());
    std::string order;
    pf::DispatchQueue::main()->async([&] {
        order += "1";
        pf::DispatchQueue::main()->async([&] { order += "3"; });
    });
    pf::DispatchQueue::serial("refreshQueue")->async([&] { order += "2"; });
    EXPECT_EQ(order, "");
    env.runLoop().runOnce();
    EXPECT_EQ(order, "123");
}

TEST(NotificationCenter, DeliversByNameAndSenderAndForgetsObserversThatAreGone) {
    pf::Environment env(virtualOptions());
    auto& center = pf::NotificationCenter::defaultCenter();
    auto observer = std::make_shared<int>(0);
    int sender = 0;
    std::vector<std::string> seen;
    center.addObserver(observer, "iscenter", [&](const pf::Notification& n) {
        seen.push_back(pf::textAt(n.userInfo, "iscenter"));
    });
    center.addObserver(observer, "filtered", [&](const pf::Notification&) { seen.push_back("filtered"); }, &sender);
    center.post("iscenter", pf::Value{{"iscenter", "YES"}});
    center.post("filtered");          // another sender: filtered out
    center.post("filtered", {}, &sender);
    EXPECT_EQ(seen, (std::vector<std::string>{"YES", "filtered"}));
    center.removeObserver(observer.get(), "iscenter");
    center.post("iscenter");
    EXPECT_EQ(seen.size(), 2u);
    observer.reset();
    center.post("filtered", {}, &sender);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(center.observerCount("filtered"), 0u);
}

} // namespace
