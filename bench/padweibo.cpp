// The tablet microblog page's two-column grid of 500 status cards (a third of them reposts,
// with topics, faces, short links and pictures): taking one reply (every card measured, the
// cards on screen built), and scrolling the grid a screen at a time. The "of_frame" counter
// is the cost as a share of a 16.7 ms frame.
#include "microblog/QBWeiboiPadMainViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ScrollView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/WaterflowView.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

constexpr int kPadCards = 500;

pf::Value padWeiboReply() {
    pf::Value statuses = pf::Value::array();
    for (int i = 0; i < kPadCards; ++i) {
        pf::Value s{{"id", 3900000000000000LL + i},
                    {"idstr", std::to_string(3900000000000000LL + i)},
                    {"created_at", "Mon Dec 14 20:00:00 +0800 2026"},
                    {"text", "今晚《贵妃醉酒》第" + std::to_string(i) + "场 #京剧# [哈哈] @明台票友 http://t.cn/op" +
                                 std::to_string(i)},
                    {"weibocontentid", i % 3 == 1 ? i + 1 : 0},
                    {"user", {{"screen_name", "京剧频道"}, {"verified", i % 2 == 0}}}};
        if (i % 3 == 1) s["retweeted_status"] = {{"id", i}, {"text", "名段赏析 [鼓掌] #霸王别姬#"}};
        if (i % 3 == 0) s["thumbnail_pic"] = "http://127.0.0.1:9/p" + std::to_string(i) + ".png";
        statuses.push_back(s);
    }
    return {{"result", "1000"}, {"statuses", statuses}};
}

struct PadWeiboServer {
    tk::FakeServer server;
};

struct PadWeiboBench : PadWeiboServer, tk::TestScene {
    PadWeiboBench() : tk::TestScene({.tablet = true, .serverHost = server.host(), .systemVersion = "7.0"}) {
        screen()->addSubview(page->view());
    }
    ~PadWeiboBench() { server.stop(); }
    std::shared_ptr<QBWeiboiPadMainViewController> page = QBWeiboiPadMainViewController::initWithNibName();
    pf::Value reply = padWeiboReply();
};

void BM_BuildPadWeiboGrid500(benchmark::State& state) {
    PadWeiboBench s;
    double total = 0;
    for (auto _ : state) {
        // A fresh page each time: a reply to a page already shown would append to it.
        s.page->view()->removeFromSuperview();
        s.page = QBWeiboiPadMainViewController::initWithNibName();
        s.screen()->addSubview(s.page->view());
        bench_frame::timed(total, [&] { s.page->requestDidFinished(s.reply); });
        benchmark::DoNotOptimize(s.page->waterflowView()->visibleCells().size());
    }
    bench_frame::reportShareOfFrame(state, total);
}
BENCHMARK(BM_BuildPadWeiboGrid500)->Unit(benchmark::kMillisecond);

void BM_ScrollPadWeiboGridOneScreen(benchmark::State& state) {
    PadWeiboBench s;
    s.page->requestDidFinished(s.reply);
    auto& grid = *s.page->waterflowView();
    const double screen = grid.bounds().height();
    const double end = grid.contentSize().height - screen;
    double y = 0;
    double total = 0;
    for (auto _ : state) {
        y = y + screen > end ? 0 : y + screen;
        bench_frame::timed(total, [&] { grid.setContentOffset({0, y}); });
        benchmark::DoNotOptimize(grid.visibleCells().size());
    }
    bench_frame::reportShareOfFrame(state, total);
}
BENCHMARK(BM_ScrollPadWeiboGridOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
