#pragma once
// Timing that benchmarks report as a share of one 16.7 ms frame (the "of_frame" counter).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <chrono>

namespace bench_frame {

constexpr double kFrame = 1.0 / 60;

// The calling thread's CPU seconds: what the work costs the main thread, however busy the
// machine is with other programs (wall time there also counts their turns on the core).
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs one step of main-thread work and adds the CPU time it took to `total` (seconds).
template <class F>
void timed(double& total, F&& work) {
    const double start = threadSeconds();
    work();
    total += threadSeconds() - start;
}

// The same in wall time, for work that other threads share (the frame encoder's strips).
template <class F>
void timedWall(double& total, F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void reportShareOfFrame(benchmark::State& state, double total) {
    if (state.iterations() > 0) state.counters["of_frame"] = total / static_cast<double>(state.iterations()) / kFrame;
}

// Pages the process faulted in so far (fresh memory touched for the first time).
inline long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

} // namespace bench_frame
