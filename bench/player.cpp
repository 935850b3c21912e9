// What playing a video costs: decoding one picture of the sample clip on the worker, drawing
// the phone screen with the playing movie and its controls, the player's own work on the
// main loop for each picture, and the program's memory while the clip plays a minute
// (round and round). The "of_frame" counters are shares of a 16.7 ms frame.
#include "platform/media/MediaDecoder.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Window.h"
#include "testkit/FakeServer.h"
#include "testkit/Streams.h"
#include "testkit/TestEnvironment.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include "platform/foundation/SourceDirectory.h"

namespace {

using bench_frame::reportShareOfFrame;
using bench_frame::timed;

constexpr double kPlayerStep = 1.0 / 30;

std::string clipBytes() {
    std::ifstream in(pf::sourceDirectory() + "/sample/media/clip.ts", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Resident memory of the process, in MB.
double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct PlayingScreen {
    tk::FakeServer server;
    tk::TestEnvironment t;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::MoviePlayerControllerPtr player;
    explicit PlayingScreen(bool repeat = false) {
        server.route("/clip.ts", tk::Reply::bytes(clipBytes(), "video/mp2t"));
        pf::MediaDecoder::setEnabled(true);
        window->makeKeyAndVisible();
        player = pf::MoviePlayerController::initWithContentURL(server.url("/clip.ts"));
        player->setControlStyle(pf::MovieControlStyle::Fullscreen);
        if (repeat) player->setRepeatMode(pf::MovieRepeatMode::One);
        player->view()->setFrame(window->bounds());
        window->addSubview(player->view());
        player->play();
        (void)tk::settleStreams(t); // the stream is open before timing starts
    }
};

// A picture decoded and converted on the worker: the clip read through once, its time shared
// among its pictures.
void BM_DecodeOnePicture(benchmark::State& state) {
    tk::FakeServer server;
    server.route("/clip.ts", tk::Reply::bytes(clipBytes(), "video/mp2t"));
    tk::TestEnvironment t;
    double total = 0;
    double pictures = 0;
    for (auto _ : state) {
        timed(total, [&] {
            auto decoder = pf::MediaDecoder::open(server.url("/clip.ts"));
            double time = 0;
            while (decoder->state() != pf::MediaDecoder::State::Failed) {
                (void)pf::MediaDecoder::waitForWorkers(tk::kStreamWait);
                if (decoder->frameAt(time)) ++pictures;
                else if (decoder->state() == pf::MediaDecoder::State::Ended && time > decoder->lastFrameTime()) break;
                time += kPlayerStep;
            }
        });
    }
    const double perPicture = pictures > 0 ? total / pictures : 0;
    state.counters["ms_per_picture"] = perPicture * 1000;
    state.counters["of_frame"] = perPicture / bench_frame::kFrame;
    state.counters["pictures"] = pictures / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DecodeOnePicture)->Unit(benchmark::kMillisecond)->Iterations(5);

// The phone screen drawn with the movie's picture and its full-screen controls.
void BM_DrawPlayingMovie(benchmark::State& state) {
    PlayingScreen s;
    double total = 0;
    for (auto _ : state) {
        std::shared_ptr<pf::Image> image;
        timed(total, [&] { image = pf::ScreenRenderer::drawScreen(); });
        benchmark::DoNotOptimize(image->pixels().data());
    }
    reportShareOfFrame(state, total);
}
BENCHMARK(BM_DrawPlayingMovie)->Unit(benchmark::kMillisecond);

// The player's main-loop work per step: taking the due picture, showing it, moving the
// controls. The worker's decoding is waited for outside the timing.
void BM_PlayerMainLoopPerPicture(benchmark::State& state) {
    PlayingScreen s(true);
    double total = 0;
    for (auto _ : state) {
        (void)pf::MediaDecoder::waitForWorkers(tk::kStreamWait);
        timed(total, [&] { s.t.advance(kPlayerStep); });
    }
    reportShareOfFrame(state, total);
}
BENCHMARK(BM_PlayerMainLoopPerPicture)->Unit(benchmark::kMicrosecond)->Iterations(900);

// Resident memory while the clip plays for a minute, round and round, a shot drawn each
// second as the browser view would.
void BM_MemoryWhilePlayingAMinute(benchmark::State& state) {
    for (auto _ : state) {
        PlayingScreen s(true);
        (void)tk::playStreams(s.t, 5);
        const double start = residentMB();
        double peak = start;
        for (int second = 0; second < 60; ++second) {
            (void)tk::playStreams(s.t, 1);
            benchmark::DoNotOptimize(pf::ScreenRenderer::drawScreen()->pixels().data());
            peak = std::max(peak, residentMB());
        }
        state.counters["rss_after_5s_MB"] = start;
        state.counters["rss_peak_MB"] = peak;
        state.counters["rss_after_65s_MB"] = residentMB();
    }
}
BENCHMARK(BM_MemoryWhilePlayingAMinute)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
