#pragma once
// The microblog grid benchmarks' shared parts: a list server's reply of many statuses (a third of them
// reposts, all of one status, with topics, faces, mentions, short links and pictures; texts are
// measured once per content, so each round asks for texts of a new `round`), and scrolling.
#include "platform/foundation/Value.h"
#include "widgets/WaterflowView.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

namespace bench_weibo {

inline pf::Value statusesReply(int count, int round = 0) {
    const std::string r = std::to_string(round);
    pf::Value statuses = pf::Value::array();
    for (int i = 0; i < count; ++i) {
        pf::Value s{{"id", 3900000000000000LL + i},
                    {"idstr", std::to_string(3900000000000000LL + i)},
                    {"created_at", "Mon Dec 14 20:00:00 +0800 2026"},
                    {"text", "今晚《贵妃醉酒》第" + std::to_string(i) + "场 " + r +
                                 " #京剧# [哈哈] @明台票友 http://t.cn/op" + std::to_string(i)},
                    {"weibocontentid", i % 3 == 1 ? i + 1 : 0},
                    {"user", {{"screen_name", "京剧频道"}, {"verified", i % 2 == 0}}}};
        if (i % 3 == 1) s["retweeted_status"] = {{"id", i}, {"text", "名段赏析 " + r + " [鼓掌] #霸王别姬#"}};
        if (i % 3 == 0) s["thumbnail_pic"] = "http://127.0.0.1:9/p" + std::to_string(i) + ".png";
        statuses.push_back(s);
    }
    return {{"result", "1000"}, {"statuses", statuses}};
}

// Moves the grid down a screen a round (back to the top past the end) and reports the share
// of a frame a move costs.
inline void scrollByScreens(benchmark::State& state, WaterflowView& grid) {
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

} // namespace bench_weibo
