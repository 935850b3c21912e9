// Scrolling the tablet news list a screen at a time: 500 rows of picture, title and comment
// count, the rows leaving giving their cells to the rows coming in. The "of_frame" counter is
// the cost of one screen as a share of a 16.7 ms frame.
#include "content/tablet/QBNewsIPadViewController.h"
#include "platform/ui/TableView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kPadRows = 500;

std::string padNewsPage() {
    std::string out;
    for (int id = 1; id <= kPadRows; ++id) {
        if (!out.empty()) out += ",";
        out += R"({"contentsid":)" + std::to_string(id) + R"(,"contentstitle":"京剧《霸王别姬》选段 第)" +
               std::to_string(id) + R"(集","categoryid":1,"commentcount":)" + std::to_string(id % 97) +
               R"(,"attachment":{"attachmentguid":"g)" + std::to_string(id) + R"("}})";
    }
    return R"({"result":"1000","method":"contents","list":[)" + out + "]}";
}

struct PadServer {
    tk::FakeServer server;
};

struct PadNewsBench : PadServer, tk::TestScene {
    PadNewsBench() : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = "7.0"}) {
        server.route("/mivost/api", "category",
                     tk::Reply::jsonText(R"({"result":"1000","method":"category","categorylist":[)"
                                         R"({"categoryid":"1","categoryname":"新闻"}]})"));
        server.route("/mivost/api", "contents", [](const tk::RecordedRequest& r) {
            if (r.queryValue("categoryid") == "1") return tk::Reply::jsonText(padNewsPage());
            return tk::Reply::jsonText(R"({"result":"1000","method":"contents","list":[]})");
        });
        news->view()->setFrame({0, 0, 1024, 768});
        root()->addChildViewController(news);
        screen()->addSubview(news->view());
        runUntil([&] { return news->runningRequestTags().empty() && news->newsListArray().size() == kPadRows; });
    }
    ~PadNewsBench() { server.stop(); }
    std::shared_ptr<QBNewsIPadViewController> news =
        QBNewsIPadViewController::initWithNibName("QBNewsViewController_iPad");
};

void BM_ScrollPadNewsListOneScreen(benchmark::State& state) {
    PadNewsBench s;
    auto table = s.news->pageFor("1")->tableView;
    const double screen = table->bounds().height();
    const double end = table->contentSize().height - screen;
    double y = 0;
    double total = 0;
    for (auto _ : state) {
        y = y + screen > end ? 0 : y + screen;
        bench_frame::timed(total, [&] { table->setContentOffset({0, y}); });
        benchmark::DoNotOptimize(table->visibleCells().size());
    }
    bench_frame::reportShareOfFrame(state, total);
}
BENCHMARK(BM_ScrollPadNewsListOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
