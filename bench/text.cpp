// What long text costs: a mixed text (Chinese with its punctuation, Latin words, emoji and
// emoji sequences) of 1,000 and of 16,000 characters laid out at a phone's width, and laid
// out and drawn line by line onto a phone screen. Linear cost means 16 times the text in
// about 16 times the time; the "ns_per_char" counter shows it directly.
#include "platform/render/Canvas.h"
#include "platform/render/FontFace.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/TextMetric.h"
#include "testkit/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

const char* const kSample =
    "京剧《霸王别姬》选段，梅兰芳的唱腔真好！Peking opera tonight 🎭👍🏽 大家一起看"
    "（第一场）。🇨🇳 act one; 👨‍👩‍👧 全家都来了……“好戏”1️⃣";

// The sample's characters repeated to `count` characters.
std::string mixedText(size_t count) {
    const std::string sample = kSample;
    const auto clusters = pf::TextMetric::clusters(sample, 15);
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        const auto& c = clusters[i % clusters.size()];
        out.append(sample, c.begin, c.end - c.begin);
    }
    return out;
}

void reportPerCharacter(benchmark::State& state, double total) {
    state.SetComplexityN(state.range(0));
    if (state.iterations() > 0) {
        state.counters["ns_per_char"] =
            total * 1e9 / static_cast<double>(state.iterations()) / static_cast<double>(state.range(0));
    }
}

void BM_LayOutMixedText(benchmark::State& state) {
    tk::TestEnvironment t;
    const std::string text = mixedText(static_cast<size_t>(state.range(0)));
    const pf::Font font = pf::Font::systemFont(15);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto layout = pf::TextMetric::layout(text, font, 290);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(layout.lines.data());
    }
    reportPerCharacter(state, total);
}
BENCHMARK(BM_LayOutMixedText)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_LayOutAndDrawMixedText(benchmark::State& state) {
    tk::TestEnvironment t;
    const std::string text = mixedText(static_cast<size_t>(state.range(0)));
    const pf::Font font = pf::Font::systemFont(15);
    pf::Canvas canvas({320, 568}, 2, pf::Color::whiteColor());
    pf::TextPainter painter(canvas, pf::FontFace::shared());
    const double lineHeight = pf::TextMetric::lineHeight(font.size);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto layout = pf::TextMetric::layout(text, font, 290);
        // Every line is drawn, wrapping round the screen's height.
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const double y = static_cast<double>(i % 31) * lineHeight;
            painter.drawLine(layout.lines[i], font, {15, y}, pf::Color::black());
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportPerCharacter(state, total);
}
BENCHMARK(BM_LayOutAndDrawMixedText)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
