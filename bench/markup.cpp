// Markup of a long status on the main loop: N mentions between short runs of text, turned into
// rich-text markup, and the same text shown in a label (markup, runs and layout), then the
// label's two steps apart. Time per mention should stay flat from 1,000 to 16,000; "faults"
// counts the pages a call touches for the first time.
#include "bench/FrameShare.h"
#include "data/QBUtil.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/RichTextMarkup.h"
#include "testkit/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string statusWithMentions(int mentions) {
    std::string text;
    for (int i = 0; i < mentions; ++i) text += "@戏迷" + std::to_string(i % 100) + " ";
    return text;
}

tk::TestEnvironment& environment() {
    static tk::TestEnvironment env;
    return env;
}

// Runs `work` as the benchmark's body and reports the pages it faulted in per call. A first call
// outside the timing builds what a process builds once (expressions, tables, the heap's room),
// so that the first run of a process measures what the later ones do.
template <class F>
void measure(benchmark::State& state, F&& work) {
    work();
    const long faultsBefore = bench_frame::pageFaults();
    for (auto _ : state) work();
    state.counters["faults"] = benchmark::Counter(static_cast<double>(bench_frame::pageFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MarkupForText(benchmark::State& state) {
    environment();
    const std::string text = statusWithMentions(static_cast<int>(state.range(0)));
    measure(state, [&] { benchmark::DoNotOptimize(QBUtil::markupForText(text)); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MarkupForText)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_LabelForText(benchmark::State& state) {
    environment();
    const std::string text = statusWithMentions(static_cast<int>(state.range(0)));
    measure(state, [&] { benchmark::DoNotOptimize(QBUtil::parseText(text, pf::Rect(0, 0, 300, 100))); });
}
BENCHMARK(BM_LabelForText)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The label's markup read into runs.
void BM_LabelRuns(benchmark::State& state) {
    environment();
    const std::string markup = QBUtil::markupForText(statusWithMentions(static_cast<int>(state.range(0))));
    measure(state, [&] { benchmark::DoNotOptimize(pf::RichTextMarkup::parse(markup)); });
}
BENCHMARK(BM_LabelRuns)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The label's runs laid out at its width.
void BM_LabelLayout(benchmark::State& state) {
    environment();
    const auto label =
        QBUtil::parseText(statusWithMentions(static_cast<int>(state.range(0))), pf::Rect(0, 0, 300, 100));
    measure(state, [&] { benchmark::DoNotOptimize(label->sizeThatFits({300, 0})); });
}
BENCHMARK(BM_LabelLayout)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
