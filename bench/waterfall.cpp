// What users feel of the waterfall grid: laying out a 10,000-cell screen (a reload), and
// scrolling it screen by screen, each screen against the 16.7 ms of one frame at 60 Hz.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "testkit/TestEnvironment.h"
#include "widgets/WaterflowView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kCells = 10000;
constexpr double kFrameMs = 1000.0 / 60;

// A card like the video and wallpaper cells: a picture and a caption.
class Card : public WaterflowCell {
public:
    explicit Card(Token token) : WaterflowCell(token, "card") {
        picture = pf::ImageView::create();
        caption = pf::Label::create();
        addSubview(picture);
        addSubview(caption);
    }
    static std::shared_ptr<Card> create() { return std::make_shared<Card>(Token{}); }
    void layoutSubviews() override {
        picture->setFrame({0, 0, bounds().width(), bounds().height() - 30});
        caption->setFrame({0, bounds().height() - 30, bounds().width(), 30});
    }
    std::shared_ptr<pf::ImageView> picture;
    std::shared_ptr<pf::Label> caption;
};

class Feed : public WaterflowViewDataSource, public WaterflowViewDelegate {
public:
    int flowViewNumberOfCells(WaterflowView&) override { return kCells; }
    std::shared_ptr<WaterflowCell> flowViewCellAtIndexPath(WaterflowView& grid, const pf::IndexPath& p) override {
        auto cell = std::static_pointer_cast<Card>(grid.dequeueReusableCellWithReuseIdentifier("card"));
        if (!cell) cell = Card::create();
        cell->caption->setText("京剧《霸王别姬》选段 " + std::to_string(p.row));
        return cell;
    }
    double flowViewHeightForCellAtIndexPath(WaterflowView&, const pf::IndexPath& p) override {
        return 120 + (p.row * 37) % 140; // uneven, so the columns interleave
    }
};

struct Screen {
    tk::TestEnvironment t;
    std::shared_ptr<Feed> feed = std::make_shared<Feed>();
    std::shared_ptr<WaterflowView> grid = WaterflowView::initWithFrame({0, 0, 320, 568});
    Screen() {
        grid->setDataSource(feed);
        grid->setDelegate(feed);
    }
};

void reportFrames(benchmark::State& state, double totalMs) {
    const double perScreen = totalMs / static_cast<double>(state.iterations());
    state.counters["ms_per_screen"] = perScreen;
    state.counters["frame_share_pct"] = 100 * perScreen / kFrameMs;
}

void BM_WaterfallReload10000(benchmark::State& state) {
    Screen s;
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.grid->reloadData();
        s.grid->layoutIfNeeded();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(s.grid->visibleCells().size());
    }
    reportFrames(state, totalMs);
}
BENCHMARK(BM_WaterfallReload10000)->Unit(benchmark::kMillisecond);

void BM_WaterfallScrollOneScreen(benchmark::State& state) {
    Screen s;
    s.grid->reloadData();
    s.grid->layoutIfNeeded();
    const double end = s.grid->contentSize().height - 568;
    double y = 0;
    double totalMs = 0;
    for (auto _ : state) {
        y = y + 568 > end ? 0 : y + 568;
        const auto start = std::chrono::steady_clock::now();
        s.grid->setContentOffset({0, y});
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(s.grid->visibleCells().size());
    }
    reportFrames(state, totalMs);
}
BENCHMARK(BM_WaterfallScrollOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
