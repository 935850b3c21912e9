#include "testkit/SampleServer.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace tk {

namespace {

bool safeName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (unsigned char c : s) {
        if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
    }
    return true;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::string SampleServer::defaultFolder() { return std::string(OPERA_SOURCE_DIR) + "/testkit/sample"; }

SampleServer::SampleServer(std::string folder) : m_folder(std::move(folder)) {
    m_server.setFallback([this](const RecordedRequest& request) {
        const std::string file = fileFor(request.path, request.queryValue("method"));
        if (file.empty()) return Reply::empty(404);
        auto body = readFile(file);
        return body ? Reply::jsonText(std::move(*body)) : Reply::empty(404);
    });
}

SampleServer::~SampleServer() { m_server.stop(); }

std::string SampleServer::fileFor(const std::string& path, const std::string& method) const {
    // Only plain names reach the disk: no "..", no hidden files.
    std::string relative;
    std::stringstream segments(path);
    std::string segment;
    while (std::getline(segments, segment, '/')) {
        if (segment.empty()) continue;
        if (!safeName(segment)) return {};
        relative += "/" + segment;
    }
    if (relative.empty()) return {};
    if (!method.empty()) {
        if (!safeName(method)) return {};
        relative += "/" + method;
    }
    return m_folder + relative + ".json";
}

} // namespace tk
