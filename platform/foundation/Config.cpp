#include "platform/foundation/Config.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/FileDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/foundation/SourceDirectory.h"

namespace pf {

namespace {

constexpr size_t kMaxFileSize = 1024 * 1024;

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
    // Non-blocking, so that a FIFO in its place cannot hang the start; only a regular file
    // of bounded size is read, so that a device cannot feed it without end.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        error = "Configuration file " + path + " is missing or cannot be read";
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "Configuration file " + path + " is not a regular file";
        return std::nullopt;
    }
    std::string text;
    bool readFailed = false;
    char buffer[65536];
    while (text.size() <= kMaxFileSize) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readFailed = true;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    if (readFailed) {
        error = "Configuration file " + path + " cannot be read";
        return std::nullopt;
    }
    if (text.size() > kMaxFileSize) {
        error = "Configuration file " + path + " is larger than " + std::to_string(kMaxFileSize) + " bytes";
        return std::nullopt;
    }
    if (nestsTooDeep(text)) {
        error = "Configuration file " + path + " nests deeper than " + std::to_string(kMaxJSONDepth) + " levels";
        return std::nullopt;
    }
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
    return pf::sourceDirectory() + "/config/default.json";
}

} // namespace pf
