// The theatre day browser against a 16.7 ms frame: building it (202 strip buttons, the ring of
// 101 day pages, each with its table) and stepping its gallery page by page, which moves one
// page view and refills it (one day looked up, one table reloaded) per step.
#include "media/EasyGalleryViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "testkit/TestScene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr double kFirstDay = 1425744000; // 2015-03-08

// Ninety days with three shows each, keyed as the parser keys them.
QBStageDays theatreDays() {
    QBStageDays days;
    const pf::DateFormatter key("yyyy-MM-dd");
    for (int d = -40; d < 50; ++d) {
        QBStage stage;
        stage.date = kFirstDay + 86400.0 * d;
        stage.showcount = 3;
        for (int i = 0; i < 3; ++i) {
            QBShow show;
            show.title = "锁麟囊 第" + std::to_string(i + 1) + "场";
            show.url = i == 0 ? "http://example.org/show/" + std::to_string(d) : "";
            show.city = "北京";
            show.theater = "梅兰芳大剧院";
            show.starttime = stage.date + 3600.0 * (i + 10);
            stage.showlist.push_back(show);
        }
        days[key.format(stage.date)] = stage;
    }
    return days;
}

std::shared_ptr<EasyGalleryViewController> openBrowser(tk::TestScene& scene, const QBStageDays& days) {
    auto browser = EasyGalleryViewController::create();
    browser->setSelectDate(kFirstDay);
    browser->setDataDic(days);
    scene.window->setRootViewController(browser);
    return browser;
}

void BM_BuildDayBrowser(benchmark::State& state) {
    tk::TestScene scene{{.tablet = state.range(0) == 1}};
    const QBStageDays days = theatreDays();
    for (auto _ : state) {
        benchmark::DoNotOptimize(openBrowser(scene, days));
        pf::Log::shared().clear();
    }
    state.SetLabel(state.range(0) == 1 ? "tablet, frame 16.7 ms" : "phone, frame 16.7 ms");
}
BENCHMARK(BM_BuildDayBrowser)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StepDayGallery(benchmark::State& state) {
    tk::TestScene scene;
    auto browser = openBrowser(scene, theatreDays());
    auto& scroll = *browser->galleryView()->scrollView();
    const double pitch = scroll.bounds().width();
    scroll.beginDragging();
    int page = 50;
    int direction = 1;
    for (auto _ : state) {
        if (page == 90 || page == 10) direction = -direction;
        page += direction;
        scroll.dragTo({pitch * page, 0});
        pf::Log::shared().clear();
    }
    scroll.endDragging();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("one step per iteration, frame 16.7 ms");
}
BENCHMARK(BM_StepDayGallery)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
