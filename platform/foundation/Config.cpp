#include "platform/foundation/Config.h"

#include "platform/foundation/Environment.h"

#include <nlohmann/json.hpp>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pf {

namespace {

// Line of a byte offset, counting from 1.
size_t lineOf(const std::string& text, size_t offset) {
    size_t line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
    }
    return line;
}

} // namespace

std::optional<Value> Config::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Configuration file " + path + " is missing or cannot be read";
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "Configuration file " + path + " cannot be read";
        return std::nullopt;
    }
    const std::string text = buffer.str();
    try {
        Value v = Value::parse(text);
        if (!v.is_object()) {
            error = "Configuration file " + path + " is not a JSON object";
            return std::nullopt;
        }
        return v;
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message carries no secret: it names a position and a token kind only.
        size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        error = "Configuration file " + path + " is malformed JSON at line " + std::to_string(lineOf(text, offset));
        return std::nullopt;
    }
}

const Value& Config::valueIn(const Value& config, const std::string& dottedPath) {
    const Value* at = &config;
    size_t start = 0;
    while (start <= dottedPath.size()) {
        size_t dot = dottedPath.find('.', start);
        if (dot == std::string::npos) dot = dottedPath.size();
        at = &member(*at, std::string_view(dottedPath).substr(start, dot - start));
        if (at->is_null()) return nullJSONValue();
        start = dot + 1;
    }
    return *at;
}

const Value& Config::value(const std::string& dottedPath) {
    return valueIn(Environment::current().config(), dottedPath);
}

std::string Config::text(const std::string& dottedPath) { return pf::text(value(dottedPath)); }

std::string Config::defaultPath() {
    if (const char* fromEnv = std::getenv("OPERA_CHANNEL_CONFIG"); fromEnv && *fromEnv) return fromEnv;
    return std::string(OPERA_SOURCE_DIR) + "/config/default.json";
}

} // namespace pf
