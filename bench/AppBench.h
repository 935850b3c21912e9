#pragma once
// The whole application on the bundled sample server's data (on loopback, on its own thread),
// phone or tablet, on the virtual clock, driven by the console's commands as a person would.
// An action is timed as the main thread's CPU time from the command until the application is
// idle again (nothing posted, no animation, no request or picture decode in flight): the loop's
// own work, not the wait for replies and decodes, which the server's and the decoder's threads
// spend.
#include "app/Console.h"
#include "driver/UIDriver.h"
#include "platform/ui/ScrollView.h"
#include "testkit/SampleApp.h"
#include "widgets/QBWebViewWithImage.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench_app {

class AppRun {
public:
    // Launched past the splash to the first-run guide's last page, or on to the tab frame.
    explicit AppRun(bool tablet, bool pastGuide = true) : m_app(tablet, pastGuide) {}

    // Runs the commands in turn, each until idle; throws naming the first that fails. Besides
    // the console's, "list-drag DY" drags the screen's list (its front-most tall, unpaged scroll
    // view) by DY points and lets go with the finger at rest: DY < 0 scrolls on, DY > 0 pulls;
    // "list-end" drags it to its last screen; "list-tap" taps 60 points below its top (a row or card);
    // "picture-tap" taps the first remote picture of a row that shows one (its large picture's viewer).
    void go(const std::vector<std::string>& commands) {
        for (const auto& line : commands) {
            if (line.rfind(kListDrag, 0) == 0) {
                dragList(std::stod(line.substr(kListDrag.size())));
            } else if (line == "list-end") {
                auto& list = screenList();
                const double end = list.contentSize().height - list.bounds().height();
                tk::UIDriver().drag(list, {list.contentOffset().x, std::max(0.0, end)});
            } else if (line == "list-tap") {
                auto& list = screenList();
                tk::UIDriver ui;
                const pf::Point mid = ui.centerInWindow(list);
                ui.tapAt({mid.x - list.bounds().width() / 4, mid.y - list.bounds().height() / 2 + 60});
            } else if (line == "picture-tap") {
                tk::UIDriver ui;
                auto shown = ui.findAll([](const pf::View& v) {
                    auto* picture = dynamic_cast<const QBWebViewWithImage*>(&v);
                    return picture && !picture->subviews().empty();
                });
                if (shown.empty() || !ui.tap(shown.front())) throw std::runtime_error("no picture to tap");
            } else {
                const app::Outcome outcome = m_app.console().run(line);
                if (!outcome.ok) throw std::runtime_error("\"" + line + "\": " + outcome.message);
            }
            m_app.settle();
        }
    }
    // The main thread's CPU seconds the commands and what they set going take until idle.
    double timed(const std::vector<std::string>& commands) {
        perfControl("enable\n");
        const double start = bench_frame::threadSeconds();
        go(commands);
        const double spent = bench_frame::threadSeconds() - start;
        perfControl("disable\n");
        return spent;
    }

private:
    // With OPERA_PERF_CTL naming perf record's control fifo (--control fifo:PATH -D -1), only
    // the timed actions are sampled.
    static void perfControl(const char* command) {
        static FILE* fifo = [] {
            const char* path = std::getenv("OPERA_PERF_CTL");
            return path ? std::fopen(path, "w") : nullptr;
        }();
        if (!fifo) return;
        std::fputs(command, fifo);
        std::fflush(fifo);
    }

    static inline const std::string kListDrag = "list-drag ";

    static pf::ScrollView& screenList() {
        tk::UIDriver ui;
        const double tall = ui.window().bounds().height() / 2;
        auto lists = ui.findAll([tall](const pf::View& v) {
            auto* sv = dynamic_cast<const pf::ScrollView*>(&v);
            return sv && sv->isScrollEnabled() && !sv->isPagingEnabled() && sv->bounds().height() >= tall;
        });
        if (lists.empty()) throw std::runtime_error("no list is on screen");
        return static_cast<pf::ScrollView&>(*lists.back());
    }
    static void dragList(double dy) {
        auto& list = screenList();
        const pf::Point from = list.contentOffset();
        tk::UIDriver().drag(list, {from.x, from.y - dy});
    }

    tk::SampleApp m_app;
};

// One user action on one screen: `open` reaches the screen from the tab frame, `action` is
// timed, `back` returns to the tab frame (both untimed). With `fresh` every round launches the
// application anew, so a tab's first opening is timed, not a return to it.
struct Action {
    std::vector<std::string> open{};
    std::vector<std::string> action{};
    std::vector<std::string> back{};
    bool fresh = false;
    bool atGuide = false; // launched to the guide's last page only (the tab frame's first showing)
};

inline void runAction(benchmark::State& state, bool tablet, const Action& a) {
    try {
        std::unique_ptr<AppRun> app;
        double total = 0;
        for (auto _ : state) {
            state.PauseTiming();
            if (!app || a.fresh) {
                app.reset();
                app = std::make_unique<AppRun>(tablet, !a.atGuide);
            }
            app->go(a.open);
            state.ResumeTiming();
            total += app->timed(a.action);
            state.PauseTiming();
            app->go(a.back);
            state.ResumeTiming();
        }
        bench_frame::reportShareOfFrame(state, total);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

} // namespace bench_app
