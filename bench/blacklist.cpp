// The black list asks for up to 10,000 entries at once. What a user waits for when such a
// reply arrives: parsing it, its redacted log line, and the page taking it (rows reloaded and
// the first screen of rows made), each apart, and the whole handling as the main thread pays
// it (the reply read from loopback, parsed and shown). The "of_frame"
// counter is the main thread's CPU as a share of a 16.7 ms frame.
#include "account/QBBlackListViewController.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"

#include "bench/FrameShare.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

constexpr int kEntries = 10000;

using bench_frame::reportShareOfFrame;
using bench_frame::timed;

std::string blackListReply() {
    std::string text = R"({"result":1000,"blacklist":[)";
    for (int i = 0; i < kEntries; ++i) {
        if (i) text += ',';
        text += R"({"beuserid":)" + std::to_string(100000 + i) + R"(,"blackname":"梨园票友)" + std::to_string(i) +
                R"(","blackimgurl":"http://img.example/get.mvc/getTheImage?fileName=u)" + std::to_string(i) +
                R"(.jpg&appid=1217"})";
    }
    return text + "]}";
}

// Pages this thread faulted in so far: fresh memory the main thread touched first (the
// loopback server's thread makes its own copies of the reply).
long mainThreadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The page shown to a signed-in user.
std::shared_ptr<QBBlackListViewController> openedPage(tk::TestScene& s) {
    pf::Value record = pf::Value::object();
    record["sid"] = 7;
    record["pkey"] = "k";
    WDUserManager::setLocalUserInfo(record);
    auto page = QBBlackListViewController::create();
    s.window->setRootViewController(page);
    return page;
}

void BM_ParseTenThousandEntryReply(benchmark::State& state) {
    const std::string text = blackListReply();
    double total = 0;
    for (auto _ : state) {
        timed(total, [&] { benchmark::DoNotOptimize(pf::parseJSON(text)); });
    }
    reportShareOfFrame(state, total);
}
BENCHMARK(BM_ParseTenThousandEntryReply)->Unit(benchmark::kMillisecond);

void BM_LogTenThousandEntryReply(benchmark::State& state) {
    tk::TestScene s;
    const pf::Value reply = pf::parseJSON(blackListReply()).value_or(pf::Value());
    double total = 0;
    for (auto _ : state) {
        timed(total, [&] { pf::devLogReply("GetMyBackList: ", reply); });
        pf::Log::shared().clear();
    }
    reportShareOfFrame(state, total);
}
BENCHMARK(BM_LogTenThousandEntryReply)->Unit(benchmark::kMillisecond);

void BM_ShowTenThousandEntries(benchmark::State& state) {
    tk::TestScene s;
    auto page = openedPage(s);
    s.advance(0.001);
    const pf::Value reply = pf::parseJSON(blackListReply()).value_or(pf::Value());
    double total = 0;
    for (auto _ : state) {
        timed(total, [&] {
            page->listReply(reply);
            page->table()->layoutIfNeeded();
        });
        benchmark::DoNotOptimize(page->table()->visibleCells().size());
    }
    reportShareOfFrame(state, total);
    state.counters["rows_shown"] = static_cast<double>(page->table()->visibleCells().size());
}
BENCHMARK(BM_ShowTenThousandEntries)->Unit(benchmark::kMillisecond);

// From the request's start to the rows shown, on the main thread only: the loopback server's
// thread is not counted, nor the worker that parses the reply, nor the wait for either.
void BM_HandleTenThousandEntryReply(benchmark::State& state) {
    tk::FakeServer server;
    tk::TestScene s({.serverHost = server.host()});
    server.route("/mivost/GetMyBackList", tk::Reply::jsonText(blackListReply()));
    auto page = openedPage(s);
    pf::Log::shared().clear();
    // The reply's log line comes just before the page takes it.
    const auto handled = [&] {
        bool logged = false;
        for (const auto& line : pf::Log::shared().lines()) logged = logged || line.rfind("GetMyBackList: ", 0) == 0;
        return logged && pf::Environment::current().runLoop().pendingTasks() == 0;
    };
    if (!s.runUntil(handled, 30)) {
        state.SkipWithError("the list never came");
        return;
    }
    double total = 0;
    const long faultsBefore = mainThreadPageFaults();
    for (auto _ : state) {
        pf::Log::shared().clear();
        timed(total, [&] {
            page->requstData();
            s.runUntil(handled, 30);
            page->table()->layoutIfNeeded();
        });
    }
    reportShareOfFrame(state, total);
    state.counters["page_faults"] = benchmark::Counter(static_cast<double>(mainThreadPageFaults() - faultsBefore),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["rows"] = static_cast<double>(page->dataArray().size());
    state.counters["rows_shown"] = static_cast<double>(page->table()->visibleCells().size());
}
BENCHMARK(BM_HandleTenThousandEntryReply)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
