// Reply handling of the home list: a 1,000-entry "contents" reply read as JSON alone, read
// and turned into models, and turned into models from a ready Value. The ratio of the
// first two is what we watch.
#include "data/QBParser.h"
#include "platform/foundation/TimeZone.h"
#include "testkit/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

std::string contentsReply(int entries) {
    pf::Value list = pf::Value::array();
    for (int i = 0; i < entries; ++i) {
        list.push_back({{"contentsid", 100000 + i},
                        {"contentstitle", "京剧《霸王别姬》选段 第" + std::to_string(i) + "场"},
                        {"contentsdate", "/Date(" + std::to_string(1420070400000LL + i * 3600000LL) + ")/"},
                        {"categoryid", std::to_string(1 + i % 7)},
                        {"categoryname", "戏曲"},
                        {"poemauthor", "梅兰芳"},
                        {"ishavevideo", i % 2 ? "1" : "0"},
                        {"commentcount", std::to_string(i % 50)},
                        {"videositeurl", "http://stream.example/v/" + std::to_string(i) + ".m3u8"},
                        {"attachment",
                         {{"attachmentguid", "0123456789abcdef0123456789abcd" + std::to_string(10 + i % 90)},
                          {"attachmentimgurl", "http://img.example/get.mvc/getTheImage?fileName=x.jpg&appid=1217"},
                          {"attachmentwidth", 640},
                          {"attachmentheight", "360"}}}});
    }
    return pf::toJSON({{"result", "1000"}, {"method", "contents"}, {"list", list}, {"lunbolist", nullptr}});
}

struct Fixture {
    Fixture() : text(contentsReply(1000)) { pf::TimeZone::setDefault("Asia/Shanghai"); }
    tk::TestEnvironment env;
    std::string text;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ParseJSONOnly(benchmark::State& state) {
    const std::string& text = fixture().text;
    for (auto _ : state) benchmark::DoNotOptimize(pf::parseJSON(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJSONOnly)->Unit(benchmark::kMillisecond);

void BM_ParseDataWithContent(benchmark::State& state) {
    const std::string& text = fixture().text;
    for (auto _ : state) {
        auto reply = pf::parseJSON(text);
        benchmark::DoNotOptimize(QBParser::parseDataWithContent(*reply));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDataWithContent)->Unit(benchmark::kMillisecond);

void BM_ModelsFromValue(benchmark::State& state) {
    const pf::Value reply = *pf::parseJSON(fixture().text);
    for (auto _ : state) benchmark::DoNotOptimize(QBParser::parseDataWithContent(reply));
}
BENCHMARK(BM_ModelsFromValue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
