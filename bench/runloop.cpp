// What the run loop costs a screen full of delayed calls and animations: N timers at spread
// dates fired by one advance of the virtual clock, and N repeating timers ticking a second.
#include "platform/foundation/RunLoop.h"
#include "testkit/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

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

void BM_TickRepeatingTimers(benchmark::State& state) {
    tk::TestEnvironment te;
    auto& loop = te.env().runLoop();
    const int64_t n = state.range(0);
    int64_t ticks = 0;
    std::vector<std::shared_ptr<pf::Timer>> timers;
    for (int64_t i = 0; i < n; ++i) {
        timers.push_back(
            loop.scheduleTimer(1.0 / 60 + static_cast<double>(i) * 1e-6, true, [&ticks](pf::Timer&) { ++ticks; }));
    }
    for (auto _ : state) loop.advance(1.0);
    for (auto& t : timers) t->invalidate();
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * n * 60);
}
BENCHMARK(BM_TickRepeatingTimers)->RangeMultiplier(8)->Range(8, 32768)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
