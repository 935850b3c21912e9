// What drawing the screen costs: a full phone screen (a table of 10 rows, each with a
// picture, a title and a caption with an emoji) drawn into a picture, and the same written
// as PNG (what a shot or the browser view pays). The "of_frame" counter is one drawing as a
// share of a 16.7 ms frame (main-thread CPU). The browser view's frame encoder on a whole phone
// and tablet frame, and the whole frame as the view makes it (wall time: strips are encoded side
// by side), with the pages faulted in per frame ("faults").
#include "app/FrameEncoder.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRows = 10;

using bench_frame::reportShareOfFrame;
using bench_frame::timed;
using bench_frame::timedWall;

// A 160 x 120 pixel picture (80 x 60 points) of soft gradients, like a thumbnail photo.
std::shared_ptr<pf::Image> thumbnail(int seed) {
    const int w = 160, h = 120;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>((x + seed * 40) % 256);
            p[1] = static_cast<uint8_t>((y * 2 + seed * 13) % 256);
            p[2] = static_cast<uint8_t>((x + y + seed * 7) % 256);
            p[3] = 255;
        }
    }
    return std::make_shared<pf::Image>(w, h, 2, std::move(pixels), "thumb" + std::to_string(seed), "");
}

class Rows : public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    std::vector<std::shared_ptr<pf::Image>> pictures;
    Rows() {
        for (int i = 0; i < kRows; ++i) pictures.push_back(thumbnail(i));
    }
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return kRows; }
    double tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) override { return 56.8; }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& table,
                                                                      const pf::IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("news");
        if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, "news");
        cell->imageView()->setImage(pictures[static_cast<size_t>(ip.row)]);
        cell->textLabel()->setText("京剧《霸王别姬》选段 第" + std::to_string(ip.row + 1) + "集 Peking opera");
        cell->detailTextLabel()->setText("评论 " + std::to_string(ip.row * 37 % 97) +
                                         " 👍🏽 · 梅兰芳 2014-05-0" + std::to_string(ip.row % 9 + 1));
        cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

struct PhoneScreen {
    explicit PhoneScreen(bool tablet = false) : t(tk::serving("", tablet)) { build(); }
    tk::TestEnvironment t;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<pf::TableView> table = pf::TableView::create(window->bounds());
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    void build() {
        window->setBackgroundColor(pf::Color::whiteColor());
        window->makeKeyAndVisible();
        window->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        window->layoutIfNeeded();
    }
};

void BM_DrawPhoneScreen(benchmark::State& state) {
    PhoneScreen s;
    double total = 0;
    for (auto _ : state) {
        std::shared_ptr<pf::Image> image;
        timed(total, [&] { image = pf::ScreenRenderer::drawScreen(); });
        benchmark::DoNotOptimize(image->pixels().data());
    }
    reportShareOfFrame(state, total);
    state.counters["cells"] = static_cast<double>(s.table->visibleCells().size());
}
BENCHMARK(BM_DrawPhoneScreen)->Unit(benchmark::kMillisecond);

void BM_DrawPhoneScreenAsPNG(benchmark::State& state) {
    PhoneScreen s;
    double total = 0;
    for (auto _ : state) {
        std::optional<std::string> png;
        timed(total, [&] { png = pf::ScreenRenderer::drawScreen()->pngData(); });
        benchmark::DoNotOptimize(png->data());
    }
    reportShareOfFrame(state, total);
}
BENCHMARK(BM_DrawPhoneScreenAsPNG)->Unit(benchmark::kMillisecond);

// Pages the process faulted in so far (fresh memory touched for the first time).
long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A whole frame of the browser view, drawn once, then encoded (arg 1: the tablet's).
void BM_EncodeBrowserFrame(benchmark::State& state) {
    PhoneScreen s(state.range(0) == 1);
    const auto image = pf::ScreenRenderer::drawScreen();
    const app::PixelsView pixels{image->pixels().data(), image->pixelWidth(), image->pixelHeight()};
    double total = 0;
    size_t bytes = 0;
    const long faultsBefore = pageFaults();
    for (auto _ : state) {
        std::vector<app::FramePart> parts;
        timedWall(total, [&] { parts = app::encodeFrame(pixels, {0, 0, pixels.width, pixels.height}); });
        bytes = 0;
        for (const auto& part : parts) bytes += part.png.size();
        benchmark::DoNotOptimize(parts.data());
    }
    reportShareOfFrame(state, total);
    state.counters["kB"] = static_cast<double>(bytes) / 1024;
    state.counters["pixels"] = static_cast<double>(pixels.width) * pixels.height;
    state.counters["faults"] = benchmark::Counter(static_cast<double>(pageFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EncodeBrowserFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the browser view does for a whole frame: the screen drawn into the pixels kept from the
// frame before, compared with the frame shown, and encoded (arg 1: the tablet's).
void BM_BrowserViewWholeFrame(benchmark::State& state) {
    PhoneScreen s(state.range(0) == 1);
    pf::ScreenPixels shown, drawn;
    pf::ScreenRenderer::drawScreen(shown);
    double total = 0;
    const long faultsBefore = pageFaults();
    for (auto _ : state) {
        timedWall(total, [&] {
            pf::ScreenRenderer::drawScreen(drawn);
            const app::PixelsView after{drawn.rgba.data(), drawn.width, drawn.height};
            benchmark::DoNotOptimize(app::changedRect({shown.rgba.data(), shown.width, shown.height}, after));
            auto parts = app::encodeFrame(after, {0, 0, after.width, after.height});
            benchmark::DoNotOptimize(parts.data());
            std::swap(shown, drawn);
        });
    }
    reportShareOfFrame(state, total);
    state.counters["faults"] = benchmark::Counter(static_cast<double>(pageFaults() - faultsBefore),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BrowserViewWholeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
