// Scrolling the tablet video grid a screen at a time: 600 video cards in three columns, the
// cards leaving giving themselves to the rows coming in and being filled again. The
// "of_frame" counter is the cost of one screen as a share of a 16.7 ms frame.
#include "content/tablet/QBNewsIPadViewController.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/WaterflowView.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kPadVideoCards = 600;

std::string padVideoPage() {
    std::string out;
    for (int id = 1; id <= kPadVideoCards; ++id) {
        if (!out.empty()) out += ",";
        out += R"({"contentsid":)" + std::to_string(id) + R"(,"contentstitle":"京剧《锁麟囊》春秋亭 第)" +
               std::to_string(id) + R"(段","categoryid":2,"commentcount":)" + std::to_string(id % 97) +
               R"(,"videositeurl":"http://v.example/)" + std::to_string(id) +
               R"(.m3u8","attachment":{"attachmentguid":"v)" + std::to_string(id) + R"("}})";
    }
    return R"({"result":"1000","method":"vidios","list":[)" + out + "]}";
}

struct PadVideoServer {
    tk::FakeServer server;
};

struct PadVideoBench : PadVideoServer, tk::TestScene {
    PadVideoBench() : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = "7.0"}) {
        server.route("/mivost/api", "category",
                     tk::Reply::jsonText(R"({"result":"1000","method":"category","categorylist":[)"
                                         R"({"categoryid":"2","categoryname":"视频"}]})"));
        server.route("/mivost/api", "contents", [](const tk::RecordedRequest& r) {
            if (r.queryValue("categoryid") == "2") return tk::Reply::jsonText(padVideoPage());
            return tk::Reply::jsonText(R"({"result":"1000","method":"contents","list":[]})");
        });
        news->view()->setFrame({0, 0, 1024, 768});
        root()->addChildViewController(news);
        screen()->addSubview(news->view());
        runUntil([&] { return news->runningRequestTags().empty() && news->videoListArray().size() == kPadVideoCards; });
    }
    ~PadVideoBench() { server.stop(); }
    std::shared_ptr<QBNewsIPadViewController> news =
        QBNewsIPadViewController::initWithNibName("QBNewsViewController_iPad");
};

void BM_ScrollPadVideoGridOneScreen(benchmark::State& state) {
    PadVideoBench s;
    auto grid = s.news->flowView();
    const double screen = grid->bounds().height();
    const double end = grid->contentSize().height - screen;
    double y = 0;
    double total = 0;
    for (auto _ : state) {
        y = y + screen > end ? 0 : y + screen;
        bench_frame::timed(total, [&] {
            grid->setContentOffset({0, y});
            grid->layoutIfNeeded();
        });
        benchmark::DoNotOptimize(grid->subviews().size());
    }
    bench_frame::reportShareOfFrame(state, total);
}
BENCHMARK(BM_ScrollPadVideoGridOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
