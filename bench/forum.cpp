// The interaction tab's published list measures every row's title and content for its
// height. What a user waits for with 500 such rows: the list reloaded with its first screen
// of rows made, and one screen of scrolling. The "of_frame" counter is the cost as a share
// of a 16.7 ms frame.
#include "data/WDUserManager.h"
#include "forum/QBHuDongViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

constexpr int kRows = 500;

using bench_frame::reportShareOfFrame;
using bench_frame::timed;

tk::Reply publishedReply() {
    pf::Value r = pf::Value::object();
    r["result"] = 1000;
    r["topiclist"] = pf::Value::array();
    for (int i = 0; i < kRows; ++i) {
        pf::Value t = pf::Value::object();
        t["topicid"] = i + 1;
        // Titles and contents of one and of two lines, in turn.
        t["topictitle"] = i % 2 ? "《锁麟囊》春秋亭一段，大家最喜欢哪个版本？说说理由吧" : "票房联谊会";
        t["topiccontent"] = i % 3 ? "程派唱腔婉转，听了几十年还是听不够，每次都有新的体会。" : "好";
        t["datetime"] = "1700000000000";
        t["unreadtopiccommentcount"] = i % 120;
        r["topiclist"].push_back(t);
    }
    return tk::Reply::json(r);
}

struct ForumBench {
    tk::FakeServer server;
    tk::TestScene scene{{.serverHost = server.host()}};
    std::shared_ptr<QBHuDongViewController> tab;

    ForumBench() {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "k";
        WDUserManager::setLocalUserInfo(record);
        server.route("/mivost/topic", publishedReply());
        tab = QBHuDongViewController::initWithNibName("QBHuDongViewController");
        auto nav = pf::NavigationController::create(tab);
        scene.window->setRootViewController(nav);
        scene.advance(0.001);
        tab->fabiao();
        scene.runUntil([&] { return !tab->isBusy(); });
        scene.advance(0.001);
    }
};

void BM_ReloadPublishedList(benchmark::State& state) {
    ForumBench b;
    auto& table = *b.tab->table(1);
    double total = 0;
    for (auto _ : state) {
        timed(total, [&] {
            table.reloadData();
            table.layoutIfNeeded();
        });
        benchmark::DoNotOptimize(table.visibleCells().size());
    }
    reportShareOfFrame(state, total);
    state.counters["rows"] = static_cast<double>(b.tab->dataArray(1).size());
}
BENCHMARK(BM_ReloadPublishedList)->Unit(benchmark::kMillisecond);

void BM_ScrollPublishedListOneScreen(benchmark::State& state) {
    ForumBench b;
    auto& table = *b.tab->table(1);
    table.layoutIfNeeded();
    const double screen = table.frame().height();
    const double end = table.contentSize().height - screen;
    double y = 0;
    double total = 0;
    for (auto _ : state) {
        y = y + screen > end ? 0 : y + screen;
        timed(total, [&] {
            table.setContentOffset({0, y});
            table.layoutIfNeeded();
        });
        benchmark::DoNotOptimize(table.visibleCells().size());
    }
    reportShareOfFrame(state, total);
}
BENCHMARK(BM_ScrollPublishedListOneScreen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
