#pragma once
// Timing that benchmarks report as a share of one 16.7 ms frame (the "of_frame" counter).
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench_frame {

constexpr double kFrame = 1.0 / 60;

// Runs one step of work and adds its wall time to `total` (seconds).
template <class F>
void timed(double& total, F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void reportShareOfFrame(benchmark::State& state, double total) {
    if (state.iterations() > 0) state.counters["of_frame"] = total / static_cast<double>(state.iterations()) / kFrame;
}

} // namespace bench_frame
