// The tablet forum list's published list measures every row's title and content for its
// height. What a user waits for when a page of fifty arrives: the page applied to the list
// (which replaces the rows and reloads the table, its first screen of rows made). The
// "of_frame" counter is the cost as a share of a 16.7 ms frame.
#include "data/WDUserManager.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/QBIPadLuntanViewController.h"
#include "platform/foundation/Value.h"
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

constexpr int kRows = 50;

using bench_frame::reportShareOfFrame;
using bench_frame::timed;

pf::Value publishedPage() {
    pf::Value r = pf::Value::object();
    r["result"] = "1000";
    r["topiclist"] = pf::Value::array();
    for (int i = 0; i < kRows; ++i) {
        pf::Value t = pf::Value::object();
        t["topicid"] = i + 1;
        // Titles and contents of one and of two lines, in turn.
        t["topictitle"] = i % 2 ? "《锁麟囊》春秋亭一段，大家最喜欢哪个版本？说说理由吧，各位票友都来聊聊" : "票房联谊会";
        t["topiccontent"] = i % 3 ? "程派唱腔婉转，听了几十年还是听不够，每次都有新的体会，越听越有味道。" : "好";
        t["datetime"] = "1700000000000";
        t["unreadtopiccommentcount"] = i % 12;
        r["topiclist"].push_back(t);
    }
    return r;
}

struct PadForumBench {
    tk::FakeServer server;
    tk::TestScene scene{{.tablet = true, .serverHost = server.host()}};
    std::shared_ptr<QBHudongViewController_iPad> hudong;
    std::shared_ptr<QBIPadLuntanViewController> list;

    PadForumBench() {
        pf::Value record = pf::Value::object();
        record["sid"] = 7;
        record["pkey"] = "k";
        WDUserManager::setLocalUserInfo(record);
        server.route("/mivost/topic", tk::Reply::json(publishedPage()));
        hudong = QBHudongViewController_iPad::initWithNibName("QBHudongViewController_iPad");
        scene.window->setRootViewController(hudong);
        list = hudong->luntanVC();
        scene.advance(0.001);
        scene.runUntil([&] { return !list->isBusy(); });
        list->changeShowWithIndex(1);
        scene.advance(0.3);
    }
};

void BM_ApplyPublishedPage(benchmark::State& state) {
    PadForumBench b;
    const pf::Value page = publishedPage();
    auto& table = *b.list->table(1);
    double total = 0;
    for (auto _ : state) {
        // The tick's way back to page 1, so each reply replaces the rows (its request is
        // never answered: the loop does not run).
        b.list->uploadLastMessage();
        timed(total, [&] {
            b.list->parseWithIndex(1, page);
            table.layoutIfNeeded();
        });
        benchmark::DoNotOptimize(table.visibleCells().size());
    }
    reportShareOfFrame(state, total);
    state.counters["rows"] = static_cast<double>(b.list->dataArray(1).size());
}
BENCHMARK(BM_ApplyPublishedPage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
