#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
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

TEST(RunLoop, ManyTimersFireInDateOrderAndEqualDatesInSchedulingOrder) {
    pf::Environment env(virtualOptions());
    auto& loop = env.runLoop();
    const double start = env.now();
    struct Planned {
        double date;
        int index;
    };
    std::vector<Planned> planned;
    std::vector<std::shared_ptr<pf::Timer>> timers;
    std::vector<int> fired;
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double delay = static_cast<double>((seed >> 16) % 50); // many equal dates
        timers.push_back(loop.after(delay, [&fired, i] { fired.push_back(i); }));
        planned.push_back({delay, i});
    }
    // Moved and cancelled timers take their new place or leave.
    for (int i = 0; i < 3000; i += 7) {
        if (i % 2) {
            timers[i]->invalidate();
            planned[i].index = -1;
        } else {
            timers[i]->setFireDate(start + 25.5);
            planned[i].date = 25.5;
        }
    }
    std::erase_if(planned, [](const Planned& p) { return p.index < 0; });
    std::stable_sort(planned.begin(), planned.end(),
                     [](const Planned& a, const Planned& b) { return a.date < b.date; });
    std::vector<int> expected;
    for (const auto& p : planned) expected.push_back(p.index);
    loop.advance(60);
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(loop.cutRuns(), 0u);
}

TEST(RunLoop, RepeatingTimersSpreadWiderThanTheirIntervalKeepTheirOrder) {
    pf::Environment env(virtualOptions());
    auto& loop = env.runLoop();
    // Dates spread over four intervals: each timer's next date falls among the others'.
    constexpr int kTimers = 300;
    constexpr double kInterval = 0.01;
    std::vector<std::pair<double, int>> fired;
    std::vector<std::shared_ptr<pf::Timer>> timers;
    for (int i = 0; i < kTimers; ++i) {
        timers.push_back(loop.scheduleTimer(kInterval + i * 1e-4, true,
                                            [&fired, &env, i](pf::Timer&) { fired.emplace_back(env.now(), i); }));
    }
    timers[5]->setFireDate(env.now() + 0.015); // one moved among them
    constexpr double kUntil = 0.20005; // between two timers' dates
    loop.advance(kUntil);
    ASSERT_GT(fired.size(), static_cast<size_t>(kTimers) * 5);
    EXPECT_TRUE(std::is_sorted(fired.begin(), fired.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
    std::vector<int> firings(kTimers);
    for (const auto& f : fired) ++firings[static_cast<size_t>(f.second)];
    for (int i = 0; i < kTimers; ++i) {
        const double interval = kInterval + i * 1e-4; // a repeating timer's interval is its first delay
        const double first = i == 5 ? 0.015 : interval;
        const int expected = static_cast<int>(std::floor((kUntil - first) / interval)) + 1;
        EXPECT_EQ(firings[static_cast<size_t>(i)], expected) << "timer " << i;
    }
    for (auto& t : timers) t->invalidate();
}

TEST(RunLoop, TimerMovedEarlierByAnotherTimerFiresAtItsNewDate) {
    pf::Environment env(virtualOptions());
    auto& loop = env.runLoop();
    const double start = env.now();
    std::vector<std::pair<std::string, double>> fired;
    auto late = loop.after(10, [&] { fired.emplace_back("late", env.now() - start); });
    loop.after(1, [&] {
        fired.emplace_back("mover", env.now() - start);
        late->setFireDate(env.now() + 1);
    });
    loop.advance(20);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{{"mover", 1.0}, {"late", 2.0}}));
}

TEST(RunLoop, RepeatingTimerAtMinusInfinityFiresOnceThenKeepsItsInterval) {
    pf::Environment env(virtualOptions());
    int ticks = 0;
    auto timer = env.runLoop().scheduleTimer(3.0, true, [&](pf::Timer&) { ++ticks; });
    timer->setFireDate(-std::numeric_limits<double>::infinity());
    env.runLoop().advance(0);
    EXPECT_EQ(ticks, 1);
    env.runLoop().advance(3.0);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(env.runLoop().cutRuns(), 0u);
}

TEST(RunLoop, TimersAllowingAFramesLatenessFireTogetherOncePerFrame) {
    pf::Environment env(virtualOptions());
    auto& loop = env.runLoop();
    const double frame = 1.0 / 60;
    const double start = env.now();
    std::vector<double> first;
    std::vector<double> second;
    auto a = loop.scheduleTimer(0.001, true, [&](pf::Timer&) { first.push_back(env.now()); });
    a->setTolerance(frame);
    loop.advance(0.004);
    auto b = loop.scheduleTimer(0.001, true, [&](pf::Timer&) { second.push_back(env.now()); });
    b->setTolerance(frame);
    double once = 0;
    loop.after(0.02, [&] { once = env.now(); })->setTolerance(frame);
    loop.advance(1.0);

    EXPECT_GE(first.size(), 59u);
    EXPECT_LE(first.size(), 61u);
    EXPECT_EQ(std::vector<double>(first.end() - static_cast<std::ptrdiff_t>(second.size()), first.end()), second);
    for (size_t i = 1; i < first.size(); ++i) EXPECT_NEAR(first[i] - first[i - 1], frame, 1e-6) << i;
    EXPECT_GE(once, start + 0.02);
    EXPECT_LT(once, start + 0.02 + frame);
    a->invalidate();
    b->invalidate();
}

TEST(RunLoop, TimerMovedManyTimesFiresOnceAtItsLastDate) {
    pf::Environment env(virtualOptions());
    auto& loop = env.runLoop();
    const double start = env.now();
    std::vector<double> fired;
    auto moved = loop.after(1, [&] { fired.push_back(env.now() - start); });
    auto kept = loop.after(3, [&] { fired.push_back(env.now() - start); });
    for (int i = 0; i < 100000; ++i) moved->setFireDate(start + 1 + (i % 1000) * 0.001);
    moved->setFireDate(start + 2);
    loop.advance(5);
    EXPECT_EQ(fired, (std::vector<double>{2.0, 3.0}));
    EXPECT_FALSE(kept->isValid());
}

// A callback that schedules itself again for now, forever.
void runaway(pf::RunLoop& loop, int& count) {
    loop.after(0, [&loop, &count] {
        ++count;
        runaway(loop, count);
    });
}

TEST(RunLoop, TurnCutShortByItsGuardIsCountedAndLogged) {
    pf::Environment env(virtualOptions());
    auto& loop = env.runLoop();
    loop.setLimits({.timersPerTurn = 10, .turnsPerAdvance = 1000});
    for (int i = 0; i < 10; ++i) loop.after(0, [] {});
    loop.runOnce();
    EXPECT_EQ(loop.cutRuns(), 0u) << "exactly the limit is not a cut";

    int count = 0;
    runaway(loop, count);
    loop.runOnce();
    EXPECT_EQ(count, 10);
    EXPECT_EQ(loop.cutRuns(), 1u);
    const auto& lines = pf::Log::shared().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "run loop: a turn of the run loop cut short with timers still due"),
              lines.end());

    // An advance stops at the first cut turn instead of spinning, and says so once.
    const double target = env.now() + 5;
    loop.advance(5);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(loop.cutRuns(), 2u);
    EXPECT_EQ(env.now(), target);
}

TEST(RunLoop, AdvanceCutShortByItsTurnGuardIsCounted) {
    pf::Environment env(virtualOptions());
    auto& loop = env.runLoop();
    loop.setLimits({.timersPerTurn = 100, .turnsPerAdvance = 5});
    int ticks = 0;
    auto timer = loop.scheduleTimer(1.0, true, [&](pf::Timer&) { ++ticks; });
    loop.advance(5);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(loop.cutRuns(), 0u);
    loop.advance(100);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(loop.cutRuns(), 1u);
    const auto& lines = pf::Log::shared().lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "run loop: an advance of the virtual clock cut short with timers still due"),
              lines.end());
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

TEST(RunLoop, AdvanceOnTheRealClockRunsTheLoopUntilTheTimeHasPassed) {
    pf::RealClock clock;
    pf::RunLoop loop(clock);
    std::vector<std::string> fired;
    loop.post([&] { fired.push_back("task"); });
    loop.after(0.01, [&] { fired.push_back("soon"); });
    loop.after(0.05, [&] { fired.push_back("at the end"); });
    auto later = loop.after(60, [&] { fired.push_back("later"); });
    loop.advance(0.05);
    EXPECT_EQ(fired, (std::vector<std::string>{"task", "soon", "at the end"}));
    EXPECT_TRUE(later->isValid());
    later->invalidate();
}

// A source with nothing under way, as the HTTP engine is between requests; or one that is
// busy and waits on the loop's wake-ups, as the picture decodes do.
class IdleSource final : public pf::RunLoopSource {
public:
    explicit IdleSource(pf::RunLoop& loop, bool busy = false) : m_loop(loop), m_busy(busy) { m_loop.addSource(this); }
    ~IdleSource() override { m_loop.removeSource(this); }
    void poll(double maxWait) override {
        if (m_busy && maxWait > 0) m_loop.waitForWake(maxWait);
    }
    bool busy() const override { return m_busy; }

private:
    pf::RunLoop& m_loop;
    bool m_busy;
};

// An idle loop sleeps: a second of the real clock with sources and a far timer takes a
// handful of turns, not thousands.
TEST(RunLoop, AnIdleLoopOnTheRealClockSleepsUntilItsNextTimer) {
    for (const bool busySource : {false, true}) {
        pf::RealClock clock;
        pf::RunLoop loop(clock);
        IdleSource engine(loop), decodes(loop, busySource);
        size_t firings = 0;
        auto tick = loop.scheduleTimer(0.25, true, [&](pf::Timer&) { ++firings; });
        const size_t before = loop.turns();
        const auto cpuBefore = std::clock();
        loop.advance(1.0);
        const size_t turns = loop.turns() - before;
        EXPECT_EQ(firings, 4u) << busySource;
        EXPECT_LE(turns, 30u) << busySource;
        // What the turns cost: far less than the second they spanned.
        EXPECT_LT(static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC, 0.25) << busySource;
        tick->invalidate();
    }
}

TEST(RunLoop, ASleepingLoopWakesForADescriptorOrAWakeUpFromAnotherThread) {
    pf::RealClock clock;
    pf::RunLoop loop(clock);
    IdleSource engine(loop);
    int typed[2];
    ASSERT_EQ(::pipe(typed), 0);
    ASSERT_EQ(::write(typed[1], "q\n", 2), 2);
    // Without the descriptor's news the turn would sleep its whole minute.
    const auto start = std::chrono::steady_clock::now();
    loop.runOnce(60, {typed[0]});
    std::thread other([&loop] { loop.wakeUp(); });
    loop.runOnce(60);
    other.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ::close(typed[0]);
    ::close(typed[1]);
}

TEST(Environment, AManagerGoingMayAskForOthers) {
    struct Asker {
        ~Asker() {
            for (int i = 0; i < 200; ++i) {
                (void)pf::Environment::current().shared<int>("late " + std::to_string(i),
                                                             [] { return std::make_shared<int>(0); });
            }
        }
    };
    auto env = std::make_unique<pf::Environment>(virtualOptions());
    env->shared<Asker>("asker", [] { return std::make_shared<Asker>(); });
    env->shared<int>("after the asker", [] { return std::make_shared<int>(0); });
    env.reset(); // the asker goes after the newer one, growing the teardown order as it goes
    EXPECT_FALSE(pf::Environment::exists());
}

TEST(NotificationCenter, DeliversByNameAndSenderAndForgetsObserversThatAreGone) {
    pf::Environment env(virtualOptions());
    auto& center = pf::NotificationCenter::defaultCenter();
    auto observer = std::make_shared<int>(0);
    int sender = 0;
    std::vector<std::string> seen;
    center.addObserver(observer, "iscenter",
                       [&](const pf::Notification& n) { seen.push_back(pf::textAt(n.userInfo, "iscenter")); });
    center.addObserver(
        observer, "filtered", [&](const pf::Notification&) { seen.push_back("filtered"); }, &sender);
    center.post("iscenter", pf::Value{{"iscenter", "YES"}});
    center.post("filtered"); // another sender: filtered out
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

} // namespace run_loop_test
