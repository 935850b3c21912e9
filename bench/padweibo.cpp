// The tablet microblog page's two-column grid of 500 status cards (a third of them reposts,
// with topics, faces, short links and pictures): taking one reply (every card measured, the
// cards on screen built), and scrolling the grid a screen at a time. The "of_frame" counter
// is the cost as a share of a 16.7 ms frame.
#include "microblog/QBWeiboiPadMainViewController.h"
#include "platform/ui/ScrollView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/WaterflowView.h"

#include "bench/FrameShare.h"
#include "bench/WeiboGrids.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPadCards = 500;

struct PadWeiboServer {
    tk::FakeServer server;
};

struct PadWeiboBench : PadWeiboServer, tk::TestScene {
    PadWeiboBench() : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = "7.0"}) {
        screen()->addSubview(page->view());
    }
    ~PadWeiboBench() { server.stop(); }
    std::shared_ptr<QBWeiboiPadMainViewController> page = QBWeiboiPadMainViewController::initWithNibName();
    pf::Value reply = bench_weibo::statusesReply(kPadCards);
};

void BM_BuildPadWeiboGrid500(benchmark::State& state) {
    PadWeiboBench s;
    double total = 0;
    int round = 0;
    for (auto _ : state) {
        // A fresh page each time: a reply to a page already shown would append to it.
        s.page->view()->removeFromSuperview();
        s.page = QBWeiboiPadMainViewController::initWithNibName();
        s.screen()->addSubview(s.page->view());
        // Texts not seen before: a page of new statuses.
        const pf::Value reply = bench_weibo::statusesReply(kPadCards, ++round);
        bench_frame::timed(total, [&] { s.page->requestDidFinished(reply); });
        benchmark::DoNotOptimize(s.page->waterflowView()->visibleCells().size());
    }
    bench_frame::reportShareOfFrame(state, total);
}
BENCHMARK(BM_BuildPadWeiboGrid500)->Unit(benchmark::kMillisecond);

void BM_ScrollPadWeiboGridOneScreen(benchmark::State& state) {
    PadWeiboBench s;
    s.page->requestDidFinished(s.reply);
    bench_weibo::scrollByScreens(state, *s.page->waterflowView());
}
BENCHMARK(BM_ScrollPadWeiboGridOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
