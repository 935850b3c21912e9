#include "sample/SampleWeiboPages.h"

#include "sample/SamplePaging.h"

#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace sample {

namespace {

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
    // Odd sizes and pages fall back to the first twenty; far pages stay empty.
    const int64_t asked = sampleNumber(pageSize);
    const int64_t pageNo = sampleNumber(page);
    const auto rows = samplePage(pageNo > 0 ? pageNo : 1, asked > 0 && asked <= 1000 ? asked : 20);
    pf::Value statuses = pf::Value::array();
    for (int64_t i = rows ? rows->first : 0; rows && i < rows->first + rows->size && i < std::ssize(pool); ++i)
        statuses.push_back(pool[static_cast<size_t>(i)]);
    std::string body = nlohmann::json{{"result", "1000"}, {"statuses", statuses}}.dump();
    const std::string placeholder = "{host}";
    for (size_t at = body.find(placeholder); at != std::string::npos; at = body.find(placeholder, at)) {
        body.replace(at, placeholder.size(), host);
        at += host.size();
    }
    return body;
}

} // namespace sample
