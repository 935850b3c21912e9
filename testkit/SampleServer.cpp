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

bool isPicturePath(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot);
    return (ext == ".png" || ext == ".jpg") && safeName(name.substr(0, dot));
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
        if (!body) return Reply::empty(404);
        if (file.ends_with(".png")) return Reply::bytes(std::move(*body), "image/png");
        if (file.ends_with(".jpg")) return Reply::bytes(std::move(*body), "image/jpeg");
        const std::string host = "{host}";
        for (size_t at = body->find(host); at != std::string::npos; at = body->find(host, at)) {
            body->replace(at, host.size(), m_server.host());
            at += m_server.host().size();
        }
        return Reply::jsonText(std::move(*body));
    });
}

SampleServer::~SampleServer() { m_server.stop(); }

std::string SampleServer::fileFor(const std::string& path, const std::string& method) const {
    // Only plain names reach the disk: no "..", no hidden files.
    std::string relative;
    std::stringstream segments(path);
    std::string segment;
    bool picture = false;
    while (std::getline(segments, segment, '/')) {
        if (segment.empty()) continue;
        if (picture) return {}; // a picture is the last segment
        picture = isPicturePath(segment);
        if (!picture && !safeName(segment)) return {};
        relative += "/" + segment;
    }
    if (relative.empty()) return {};
    if (picture) return method.empty() ? m_folder + relative : std::string();
    if (!method.empty()) {
        if (!safeName(method)) return {};
        relative += "/" + method;
    }
    return m_folder + relative + ".json";
}

} // namespace tk
