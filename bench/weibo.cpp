// A tablet microblog list's work before it can show: 200 status rows, half of them reposts,
// with topics, mentions, short links and faces, each measured from its texts in the tablet
// list layout, and the rows of one screen built (texts new each round, as a new page's are). The phone microblog
// timeline's one-column grid of 500 status cards: taking one reply, and scrolling it a screen at a time. The "of_frame"
// counter is the cost as a share of a 16.7 ms frame (all 200 rows; the whole reply); "row_of_frame" is one row's.
#include "microblog/QBWeiBoViewController.h"
#include "microblog/WeiboCell.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"
#include "widgets/WaterflowView.h"

#include "bench/FrameShare.h"
#include "bench/WeiboGrids.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kRows = 200;

using bench_frame::reportShareOfFrame;
using bench_frame::timed;

std::vector<WeiboCell::Content> statusRows(int round) {
    const std::string r = " " + std::to_string(round);
    std::vector<WeiboCell::Content> rows;
    for (int i = 0; i < kRows; ++i) {
        WeiboCell::Content c;
        c.cellIdentifier = std::to_string(3900000000000000LL + i);
        c.headerImageViewUrl = "http://tp1.sinaimg.cn/avatar" + std::to_string(i % 7) + ".jpg";
        c.headerImageViewGuid = "u/" + std::to_string(i % 7);
        c.showVerifiedImageView = i % 3 == 0;
        c.name = "京剧频道" + std::to_string(i % 11);
        c.date = "今天09:" + std::to_string(10 + i % 50);
        c.info = "#京剧# 今晚八点 @梅派传人" + std::to_string(i) +
                 " 与 @程派票友 同台，《贵妃醉酒》选段 [haha][亲亲] 详见 " + "http://t.cn/Rab" + std::to_string(i) +
                 " 。唱念做打，一招一式都是功夫 [good]" + r;
        c.comefrom = "微博 weibo.com";
        c.myRepostCount = i;
        c.myCommentCount = 2 * i;
        c.showLineView = true;
        if (i % 2 == 0) {
            c.rePostInfo =
                "@国粹频道：#名家名段# 梅兰芳先生的《霸王别姬》[二哈] http://t.cn/Orig" + std::to_string(i) + r;
            c.rePostInfoImageViewUrl = "http://ww1.sinaimg.cn/bmiddle/" + std::to_string(i) + ".jpg";
            c.rePostInfoImageViewGuid = "small" + std::to_string(i);
            c.rePostCount = 10 + i;
            c.commentCount = 20 + i;
        } else {
            c.infoImageViewUrl = "http://ww1.sinaimg.cn/bmiddle/" + std::to_string(i) + ".jpg";
            c.infoImageViewGuid = "small" + c.cellIdentifier;
        }
        rows.push_back(std::move(c));
    }
    return rows;
}

void BM_LayOutTwoHundredTabletStatusRows(benchmark::State& state) {
    tk::TestEnvironmentOptions options;
    options.tablet = true;
    tk::TestEnvironment env(options);
    // A list builds the cells of the rows on screen: eight are enough for a tablet column.
    constexpr size_t kShown = 8;
    std::vector<std::shared_ptr<WeiboCell>> cells;
    for (size_t i = 0; i < kShown; ++i)
        cells.push_back(WeiboCell::initWithStyle(pf::TableViewCellStyle::Default, "status"));
    double total = 0;
    int round = 0;
    for (auto _ : state) {
        const std::vector<WeiboCell::Content> rows = statusRows(++round);
        double height = 0;
        timed(total, [&] {
            for (const auto& row : rows) height += WeiboCell::heightFor(WeiboCell::Layout::TabletList, row);
            for (size_t i = 0; i < kShown; ++i) cells[i]->loadiPadCellIdentifier(rows[i]);
        });
        benchmark::DoNotOptimize(height);
    }
    reportShareOfFrame(state, total);
    if (state.iterations() > 0)
        state.counters["row_of_frame"] = total / static_cast<double>(state.iterations()) / kRows / bench_frame::kFrame;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_LayOutTwoHundredTabletStatusRows)->Unit(benchmark::kMillisecond);

constexpr int kPhoneCards = 500;

struct PhoneTimelineBench : tk::TestScene {
    PhoneTimelineBench() : tk::TestScene({.systemVersion = "7.0"}) { screen()->addSubview(timeline->view()); }
    // A fresh timeline: a reply to one already showing statuses would append to them.
    void renew() {
        timeline->view()->removeFromSuperview();
        timeline = QBWeiBoViewController::initWithNibName();
        screen()->addSubview(timeline->view());
    }
    std::shared_ptr<QBWeiBoViewController> timeline = QBWeiBoViewController::initWithNibName();
    pf::Value reply = bench_weibo::statusesReply(kPhoneCards);
};

void BM_BuildPhoneWeiboGrid500(benchmark::State& state) {
    PhoneTimelineBench s;
    double total = 0;
    int round = 0;
    for (auto _ : state) {
        s.renew();
        // Texts not seen before: a page of new statuses.
        const pf::Value reply = bench_weibo::statusesReply(kPhoneCards, ++round);
        timed(total, [&] { s.timeline->requestDidFinished(reply); });
        benchmark::DoNotOptimize(s.timeline->waterflowView()->visibleCells().size());
    }
    reportShareOfFrame(state, total);
}
BENCHMARK(BM_BuildPhoneWeiboGrid500)->Unit(benchmark::kMillisecond);

void BM_ScrollPhoneWeiboGridOneScreen(benchmark::State& state) {
    PhoneTimelineBench s;
    s.timeline->requestDidFinished(s.reply);
    bench_weibo::scrollByScreens(state, *s.timeline->waterflowView());
}
BENCHMARK(BM_ScrollPhoneWeiboGridOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
