// What the run loop costs a screen full of delayed calls and animations: N timers at spread
// dates fired by one advance of the virtual clock, and one tick of N repeating timers.
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "testkit/TestEnvironment.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using bench_frame::reportShareOfFrame;
using bench_frame::timed;

constexpr double kTick = 1.0 / 60;

void BM_FireSpreadTimers(benchmark::State& state) {
    tk::TestEnvironment te;
    auto& loop = te.env().runLoop();
    const int64_t n = state.range(0);
    int64_t fired = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i) {
            loop.after(static_cast<double>((i * 7919) % 1000) * 0.001, [&fired] { ++fired; });
        }
        loop.advance(1.0);
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FireSpreadTimers)->RangeMultiplier(8)->Range(64, 32768)->Unit(benchmark::kMicrosecond);

// One tick per iteration: each timer fires once. The firings are counted, not assumed (a
// run loop that skipped some would look faster), and "ns_per_timer" is what one firing costs:
// it should stay flat from 512 to 32,768 timers.
void BM_TickRepeatingTimers(benchmark::State& state) {
    tk::TestEnvironment te;
    auto& loop = te.env().runLoop();
    const int64_t n = state.range(0);
    int64_t ticks = 0;
    std::vector<std::shared_ptr<pf::Timer>> timers;
    for (int64_t i = 0; i < n; ++i) {
        timers.push_back(
            loop.scheduleTimer(kTick + static_cast<double>(i) * 1e-6, true, [&ticks](pf::Timer&) { ++ticks; }));
    }
    for (int i = 0; i < 3; ++i) loop.advance(kTick); // the steady state: every timer has fired and come back
    ticks = 0;
    double total = 0;
    for (auto _ : state) timed(total, [&] { loop.advance(kTick); });
    for (auto& t : timers) t->invalidate();
    state.SetItemsProcessed(ticks);
    reportShareOfFrame(state, total);
    state.counters["ns_per_timer"] = ticks > 0 ? total * 1e9 / static_cast<double>(ticks) : 0;
    state.counters["fired_per_tick"] =
        state.iterations() > 0 ? static_cast<double>(ticks) / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(BM_TickRepeatingTimers)->RangeMultiplier(8)->Range(8, 32768)->Unit(benchmark::kMicrosecond);

// The growth itself: 512 and 32,768 repeating timers on two loops of their own, ticked in turn
// in short blocks, so that both sizes meet the same machine (a figure taken minutes apart swings
// with what else runs). Each block's first tick only warms the caches back and is not counted.
// "growth" is a firing's cost among 32,768 timers over its cost among 512: it should stay
// below 1.5.
class TickingTimers {
public:
    explicit TickingTimers(int64_t n) : m_loop(m_clock) {
        for (int64_t i = 0; i < n; ++i) {
            m_timers.push_back(m_loop.scheduleTimer(kTick + static_cast<double>(i) * 1e-6, true,
                                                    [this](pf::Timer&) { ++m_firings; }));
        }
        for (int i = 0; i < 3; ++i) m_loop.advance(kTick);
    }
    ~TickingTimers() {
        for (auto& t : m_timers) t->invalidate();
    }
    TickingTimers(const TickingTimers&) = delete;
    TickingTimers& operator=(const TickingTimers&) = delete;

    void block(int ticks) {
        m_loop.advance(kTick);
        const int64_t before = m_firings;
        timed(m_seconds, [&] {
            for (int i = 1; i < ticks; ++i) m_loop.advance(kTick);
        });
        m_counted += m_firings - before;
    }
    double nsPerFiring() const { return m_counted > 0 ? m_seconds * 1e9 / static_cast<double>(m_counted) : 0; }
    int64_t counted() const { return m_counted; }

private:
    pf::VirtualClock m_clock;
    pf::RunLoop m_loop;
    std::vector<std::shared_ptr<pf::Timer>> m_timers;
    int64_t m_firings = 0;
    int64_t m_counted = 0;
    double m_seconds = 0;
};

void BM_TimerGrowth(benchmark::State& state) {
    tk::TestEnvironment te;
    TickingTimers few(512);
    TickingTimers many(32768);
    for (auto _ : state) { // a block of each, about 5 ms of work apiece
        few.block(128);
        many.block(3);
    }
    state.SetItemsProcessed(few.counted() + many.counted());
    state.counters["ns_per_timer_512"] = few.nsPerFiring();
    state.counters["ns_per_timer_32768"] = many.nsPerFiring();
    state.counters["growth"] = few.nsPerFiring() > 0 ? many.nsPerFiring() / few.nsPerFiring() : 0;
}
BENCHMARK(BM_TimerGrowth)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
