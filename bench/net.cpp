// What users feel of the network layer: a small request's round trip through the engine to a
// loopback server, and turning a 1,000-entry content reply into values.
#include "platform/foundation/Value.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/HttpEngine.h"
#include "testkit/FakeServer.h"
#include "testkit/TestEnvironment.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

struct Done : pf::HttpConnectionDelegate {
    bool ended = false;
    size_t bytes = 0;
    void didReceiveData(pf::HttpConnection&, std::string_view data) override { bytes += data.size(); }
    void didFinishLoading(pf::HttpConnection&) override { ended = true; }
    void didFail(pf::HttpConnection&, const pf::HttpError&) override { ended = true; }
};

void BM_GetRoundTrip(benchmark::State& state) {
    tk::FakeServer server;
    server.route("/mivost/api", tk::Reply::json({{"result", "1000"}, {"method", "category"}}));
    tk::TestEnvironment te(tk::serving(server.host()));
    pf::UrlRequest request;
    request.url = server.url("/mivost/api?method=category");
    request.headers = {{"referer", "http://" + server.host()}, {"Accept-Encoding", " gzip, deflate"}};
    request.timeout = 10;
    for (auto _ : state) {
        auto done = std::make_shared<Done>();
        pf::HttpConnection::start(request, done);
        if (!te.runUntil([&] { return done->ended; }, 10)) state.SkipWithError("no reply");
        benchmark::DoNotOptimize(done->bytes);
    }
}
BENCHMARK(BM_GetRoundTrip)->Unit(benchmark::kMicrosecond);

std::string contentReply(int entries) {
    pf::Value list = pf::Value::array();
    for (int i = 0; i < entries; ++i) {
        list.push_back({{"contentsid", std::to_string(100000 + i)},
                        {"categoryid", std::to_string(i % 4 + 1)},
                        {"contentstitle", "京剧《霸王别姬》选段 " + std::to_string(i)},
                        {"contentsintro", "梅兰芳 演唱，经典唱段，收录于戏曲频道。"},
                        {"attachmentimgurl", "http://127.0.0.1/get.mvc/getTheImage?fileName=abc.jpg&appid=1217"},
                        {"publishtime", "/Date(1797242400000)/"},
                        {"commentcount", i}});
    }
    return pf::Value{{"result", "1000"}, {"method", "contents"}, {"list", list}, {"lunbolist", pf::Value::array()}}
        .dump();
}

void BM_ParseContentReply(benchmark::State& state) {
    const std::string text = contentReply(1000);
    for (auto _ : state) {
        auto value = pf::parseJSON(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseContentReply)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
