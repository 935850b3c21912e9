// What users feel of the theatre calendar: scrolling five months of week rows a screen at a
// time, each reused row filling its week again (titles, greyed days, today, badges, marker).
// The "of_frame" counter is the cost of one screen as a share of a 16.7 ms frame.
#include "platform/foundation/Calendar.h"
#include "data/QBStage.h"
#include "media/GregorianCalendar.h"
#include "media/VRQCalendarView.h"
#include "media/VRQTACalendarRowCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct CalendarScreen {
    tk::TestEnvironment t;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<VRQCalendarView> calendar;
    CalendarScreen() {
        pf::TimeZone::setDefault("Asia/Shanghai");
        window->makeKeyAndVisible();
        const double now = t.env().now();
        auto stages = std::make_shared<QBStageDays>();
        pf::DateFormatter key("yyyy-MM-dd");
        for (int d = -40; d <= 90; d += 2) {
            QBStage stage;
            stage.date = pf::Calendar::addDays(now, d);
            stage.showcount = 1 + (d + 40) % 13;
            (*stages)[key.format(stage.date)] = stage;
        }
        calendar = VRQCalendarView::initWithFrame({0, 100, 320, 468});
        calendar->setCalendar(GregorianCalendar::current());
        calendar->setRowCellClass(VRQCalendarCell::classOf<VRQTACalendarRowCell>());
        calendar->setFirstDate(now - 3456000);
        calendar->setLastDate(now + 7776000);
        calendar->setPagingEnabled(true);
        calendar->setContentInset({0, 0.5, 0, 0.5});
        calendar->setSelectedDate(now);
        calendar->setStageDataDic(stages);
        window->addSubview(calendar);
        calendar->layoutIfNeeded();
        calendar->tableView()->layoutIfNeeded();
    }
};

void BM_ScrollCalendarOneScreen(benchmark::State& state) {
    CalendarScreen s;
    pf::TableView& table = *s.calendar->tableView();
    const double screen = table.bounds().height();
    const double end = table.contentSize().height - screen;
    double y = 0;
    double total = 0;
    for (auto _ : state) {
        y = y + screen > end ? 0 : y + screen;
        bench_frame::timed(total, [&] {
            table.setContentOffset({0, y});
            table.layoutIfNeeded();
        });
        benchmark::DoNotOptimize(table.visibleCells().size());
    }
    bench_frame::reportShareOfFrame(state, total);
    state.counters["rows"] = static_cast<double>(table.visibleCells().size() + table.reusableCellCount("row") +
                                                 table.reusableCellCount("header"));
}
BENCHMARK(BM_ScrollCalendarOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
