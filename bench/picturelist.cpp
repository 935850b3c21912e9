// A list whose every row names the same large content picture (4096 by 2048 pixels, the largest
// let in), served over loopback: the list is shown and dragged through to its end and back.
// "peak_MB" is the process's peak resident size (VmHWM) over that walk, counted from before
// the list was made; "quit_ms" the wall time the stage takes to go right after the last drag,
// decodes still under way for rows asked for last.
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
constexpr int kWidth = 4096;
constexpr int kHeight = 2048;

// A gradient, so the encoded file stays small, as content pictures often are (tens of kilobytes).
std::string largePicture(bool jpeg) {
    std::vector<uint8_t> px(size_t{kWidth} * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &px[(size_t{static_cast<size_t>(y)} * kWidth + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x / 16);
            p[1] = static_cast<uint8_t>(y / 8);
            p[2] = 120;
            p[3] = 255;
        }
    }
    const pf::Image picture(kWidth, kHeight, 1, std::move(px), "", "");
    return (jpeg ? picture.jpegData(0.8) : picture.pngData()).value();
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

// Each row keeps its cell once shown, as the list screens do, with a remote picture view the
// size of a news row's cover, as the home's rows show their pictures.
class SamePictureRows : public pf::TableViewDataSource {
public:
    SamePictureRows(std::string url, int rows) : m_url(std::move(url)), m_cells(static_cast<size_t>(rows)) {}
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return static_cast<int>(m_cells.size()); }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView&,
                                                                      const pf::IndexPath& ip) override {
        auto& kept = m_cells.at(static_cast<size_t>(ip.row));
        return kept ? kept : kept = rowShowingThePicture();
    }

private:
    std::shared_ptr<pf::TableViewCell> rowShowingThePicture() const {
        auto row = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
        auto cover = QBWebViewWithImage::initWithFrame({10, 5, 80, 60}, m_url);
        row->contentView()->addSubview(cover);
        cover->startRequestImage();
        return row;
    }

    std::string m_url;
    std::vector<std::shared_ptr<pf::TableViewCell>> m_cells;
};

void BM_SameLargePictureInEveryRow(benchmark::State& state) {
    const bool jpeg = state.range(0) != 0;
    const std::string bytes = largePicture(jpeg);
    for (auto _ : state) {
        tk::FakeServer server;
        server.setFallback(
            [&](const tk::RecordedRequest&) { return tk::Reply::bytes(bytes, jpeg ? "image/jpeg" : "image/png"); });
        std::optional<tk::TestScene> s(std::in_place, tk::SceneOptions{.serverHost = server.host()});
        resetPeak();
        const long before = statusKb("VmRSS");
        auto table = pf::TableView::create(s->screen()->bounds());
        table->setRowHeight(70);
        auto rows =
            std::make_shared<SamePictureRows>(server.url("/large?type=" + std::string(jpeg ? "jpg" : "png")), kRows);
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
        const long peak = statusKb("VmHWM");
        table.reset();
        rows.reset();
        const auto quitStart = std::chrono::steady_clock::now();
        s.reset();
        const double quit = std::chrono::duration<double>(std::chrono::steady_clock::now() - quitStart).count();
        state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
        state.counters["start_MB"] = static_cast<double>(before) / 1024;
        state.counters["quit_ms"] = quit * 1000;
        state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024;
    }
}
BENCHMARK(BM_SameLargePictureInEveryRow)->Arg(0)->Arg(1)->ArgName("jpeg")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
