#include "sample/SampleWeiboPages.h"

#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>

namespace sample {

namespace {

int weiboPagesNumber(const std::string& text, int fallback) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return (ec == std::errc() && end == text.data() + text.size() && value > 0 && value <= 1000) ? value : fallback;
}

void weiboPagesAppend(const std::string& file, pf::Value& pool) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::stringstream body;
    body << in.rdbuf();
    const auto reply = pf::parseJSON(body.str());
    if (!reply) return;
    const pf::Value& statuses = pf::member(*reply, "statuses");
    if (!statuses.is_array()) return;
    for (const auto& status : statuses) pool.push_back(status);
}

} // namespace

std::optional<std::string> SampleWeiboPages::answer(const std::string& folder, const std::string& path,
                                                    const std::string& method, const std::string& pageSize,
                                                    const std::string& page, const std::string& host) {
    if (path != "/weibo/mivost/api" || method != "getweiboinfo") return std::nullopt;
    const std::string base = folder + "/weibo/mivost/api/getweiboinfo-";
    pf::Value pool = pf::Value::array();
    for (const char* part : {"1", "2", "more"}) weiboPagesAppend(base + part + ".json", pool);
    const size_t size = static_cast<size_t>(weiboPagesNumber(pageSize, 20));
    const size_t from = static_cast<size_t>(weiboPagesNumber(page, 1) - 1) * size;
    pf::Value statuses = pf::Value::array();
    for (size_t i = from; i < pool.size() && i < from + size; ++i) statuses.push_back(pool[i]);
    std::string body = nlohmann::json{{"result", "1000"}, {"statuses", statuses}}.dump();
    const std::string placeholder = "{host}";
    for (size_t at = body.find(placeholder); at != std::string::npos; at = body.find(placeholder, at)) {
        body.replace(at, placeholder.size(), host);
        at += host.size();
    }
    return body;
}

} // namespace sample
