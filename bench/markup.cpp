// Markup of a long status on the main loop: N mentions between short runs of text, turned into
// rich-text markup, and the same text shown in a label (markup, runs and layout). Time per
// mention should stay flat from 1,000 to 16,000.
#include "data/QBUtil.h"
#include "platform/ui/RichTextLabel.h"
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

void BM_MarkupForText(benchmark::State& state) {
    environment();
    const std::string text = statusWithMentions(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(QBUtil::markupForText(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MarkupForText)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_LabelForText(benchmark::State& state) {
    environment();
    const std::string text = statusWithMentions(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(QBUtil::parseText(text, pf::Rect(0, 0, 300, 100)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LabelForText)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
