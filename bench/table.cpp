// What users feel of lists: reloading a 10,000-row table, and scrolling it a screen at a
// time (the rows leaving give their cells to the rows coming in). The "of_frame" counter is
// the cost of one screen as a share of a 16.7 ms frame.
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;

using bench_frame::reportShareOfFrame;
using bench_frame::timed;

// Rows like the news lists': a title and a caption, heights from the text metric.
class NewsRows : public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    std::vector<std::string> titles;
    NewsRows() {
        for (int i = 0; i < kRows; ++i) titles.push_back("京剧《霸王别姬》选段 第" + std::to_string(i) + "集");
    }
    int tableViewNumberOfRowsInSection(pf::TableView&, int) override { return kRows; }
    double tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& ip) override {
        const auto& title = titles[static_cast<size_t>(ip.row)];
        return pf::TextMetric::size(title, pf::Font::systemFont(15), {290, 1000}).height + 40;
    }
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& table,
                                                                      const pf::IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("news");
        if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, "news");
        cell->textLabel()->setText(titles[static_cast<size_t>(ip.row)]);
        cell->detailTextLabel()->setText("评论 " + std::to_string(ip.row % 97));
        return cell;
    }
};

struct Screen {
    tk::TestEnvironment t;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<pf::TableView> table = pf::TableView::create(window->bounds());
    std::shared_ptr<NewsRows> rows = std::make_shared<NewsRows>();
    Screen() {
        window->makeKeyAndVisible();
        window->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
    }
};

void BM_ReloadTenThousandRows(benchmark::State& state) {
    Screen s;
    double total = 0;
    for (auto _ : state) {
        timed(total, [&] { s.table->reloadData(); });
        benchmark::DoNotOptimize(s.table->contentSize());
    }
    reportShareOfFrame(state, total);
}
BENCHMARK(BM_ReloadTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_ScrollOneScreen(benchmark::State& state) {
    Screen s;
    s.table->reloadData();
    const double screen = s.table->bounds().height();
    const double end = s.table->contentSize().height - screen;
    double y = 0;
    double total = 0;
    for (auto _ : state) {
        y = y + screen > end ? 0 : y + screen;
        timed(total, [&] { s.table->setContentOffset({0, y}); });
        benchmark::DoNotOptimize(s.table->visibleCells().size());
    }
    reportShareOfFrame(state, total);
    state.counters["cells"] = static_cast<double>(s.table->visibleCells().size() + s.table->reusableCellCount("news"));
}
BENCHMARK(BM_ScrollOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
