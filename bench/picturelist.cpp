// Lists of 120 rows showing large content pictures (as many pixels as are let in), served over
// loopback: each list is shown and dragged through to its end and back.
// - SameLargePictureInEveryRow: every row names the same 4096 by 2048 picture.
// - OwnLargePictureInEveryRow: every row names its own address (nothing is shared) of a picture
//   of the shape named, in the home's row picture (110 by 77 points, aspect fill, clipped), as a
//   hostile content server would answer.
// "peak_MB" is the process's peak resident size (VmHWM) over that walk, counted from before
// the list was made. Of the first, "quit_ms" is the wall time the stage takes to go right after
// the last drag, decodes still under way for rows asked for last; of the second, "held_MB" the
// resident size (VmRSS) once the walk and every decode are over, the list still up.
#include "platform/net/HttpEngine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImageSlot.h"
#include "platform/ui/TableView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/QBWebViewWithImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 120;

struct Shape {
    int width;
    int height;
    bool jpeg;
};

// A gradient, so the encoded file stays small, as content pictures often are (tens of kilobytes).
std::string largePicture(const Shape& shape) {
    const auto w = static_cast<size_t>(shape.width);
    std::vector<uint8_t> px(w * static_cast<size_t>(shape.height) * 4);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x / 16);
            p[1] = static_cast<uint8_t>(y / 8);
            p[2] = 120;
            p[3] = 255;
        }
    }
    const pf::Image picture(shape.width, shape.height, 1, std::move(px), "", "");
    return (shape.jpeg ? picture.jpegData(0.8) : picture.pngData()).value();
}

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

// Starts the peak over from what is resident now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Each row keeps its cell once shown, as the list screens do, with a remote picture view: the
// size of a news row's cover, or the home's row picture. With `ownAddress` each row names
// its own.
class PictureRows : public pf::TableViewDataSource {
public:
    PictureRows(std::string url, int rows, bool ownAddress)
        : m_url(std::move(url)), m_ownAddress(ownAddress), m_cells(static_cast<size_t>(rows)) {}
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return static_cast<int>(m_cells.size()); }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView&,
                                                                      const pf::IndexPath& ip) override {
        auto& kept = m_cells.at(static_cast<size_t>(ip.row));
        return kept ? kept : kept = rowShowingThePicture(ip.row);
    }

private:
    std::shared_ptr<pf::TableViewCell> rowShowingThePicture(int row) const {
        auto cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
        std::shared_ptr<QBWebViewWithImage> cover;
        if (m_ownAddress) {
            cover = QBWebViewWithImage::initWithFrame({16, 13, 110, 77}, m_url + "&row=" + std::to_string(row));
            cover->imageView()->setClipsToBounds(true);
            cover->imageView()->setContentMode(pf::ContentMode::ScaleFill);
        } else {
            cover = QBWebViewWithImage::initWithFrame({10, 5, 80, 60}, m_url);
        }
        cell->contentView()->addSubview(cover);
        cover->startRequestImage();
        return cell;
    }

    std::string m_url;
    bool m_ownAddress;
    std::vector<std::shared_ptr<pf::TableViewCell>> m_cells;
};

void walkList(benchmark::State& state, const Shape& shape, bool ownAddress) {
    const std::string bytes = largePicture(shape);
    const bool jpeg = shape.jpeg;
    for (auto _ : state) {
        tk::FakeServer server;
        server.setFallback(
            [&](const tk::RecordedRequest&) { return tk::Reply::bytes(bytes, jpeg ? "image/jpeg" : "image/png"); });
        std::optional<tk::TestScene> s(std::in_place, tk::SceneOptions{.serverHost = server.host()});
        resetPeak();
        const long before = statusKb("VmRSS");
        auto table = pf::TableView::create(s->screen()->bounds());
        table->setRowHeight(ownAddress ? 103 : 70);
        auto rows = std::make_shared<PictureRows>(server.url("/large?type=" + std::string(jpeg ? "jpg" : "png")), kRows,
                                                  ownAddress);
        table->setDataSource(rows);
        s->screen()->addSubview(table);
        table->reloadData();
        auto quiet = [&] {
            return s->runUntil([] {
                return pf::HttpEngine::current()->runningCount() == 0 &&
                       pf::RemotePictures::current().decodesInFlight() == 0;
            });
        };
        quiet();
        const double end = kRows * table->rowHeight() - table->bounds().size.height;
        std::vector<double> stops;
        for (double y = 0; y < end;) stops.push_back(y = std::min(y + table->bounds().size.height / 2, end));
        for (double y = end; y > 0;) stops.push_back(y = std::max(y - table->bounds().size.height / 2, 0.0));
        for (size_t i = 0; i < stops.size(); ++i) {
            s->ui.drag(*table, {0, stops[i]});
            s->ui.settle(*table);
            if (i + 1 < stops.size()) quiet();
        }
        // Rows of their own addresses are walked to the end of their last decodes.
        if (ownAddress) quiet();
        const long peak = statusKb("VmHWM");
        const long held = statusKb("VmRSS");
        table.reset();
        rows.reset();
        const auto quitStart = std::chrono::steady_clock::now();
        s.reset();
        const double quit = std::chrono::duration<double>(std::chrono::steady_clock::now() - quitStart).count();
        state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
        state.counters["start_MB"] = static_cast<double>(before) / 1024;
        if (ownAddress) state.counters["held_MB"] = static_cast<double>(held) / 1024;
        if (!ownAddress) state.counters["quit_ms"] = quit * 1000;
        state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024;
    }
}

void BM_SameLargePictureInEveryRow(benchmark::State& state) {
    walkList(state, {4096, 2048, state.range(0) != 0}, false);
}
BENCHMARK(BM_SameLargePictureInEveryRow)->Arg(0)->Arg(1)->ArgName("jpeg")->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OwnLargePictureInEveryRow(benchmark::State& state, Shape shape) { walkList(state, shape, true); }
BENCHMARK_CAPTURE(BM_OwnLargePictureInEveryRow, png_4096x2048, Shape{4096, 2048, false})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OwnLargePictureInEveryRow, png_8192x1024, Shape{8192, 1024, false})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OwnLargePictureInEveryRow, png_16384x512, Shape{16384, 512, false})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OwnLargePictureInEveryRow, png_512x16384, Shape{512, 16384, false})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OwnLargePictureInEveryRow, jpeg_4096x2048, Shape{4096, 2048, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
