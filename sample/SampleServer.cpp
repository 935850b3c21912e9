#include "sample/SampleServer.h"

#include "sample/ConnectionThreads.h"
#include "sample/SampleArticles.h"
#include "sample/SampleComments.h"
#include "sample/SampleForum.h"
#include "sample/SampleLetters.h"
#include "sample/SampleMedia.h"
#include "sample/SampleMessageCentre.h"
#include "sample/SamplePaging.h"
#include "sample/SamplePictures.h"
#include "sample/SamplePosts.h"
#include "sample/SampleStages.h"
#include "sample/SampleState.h"
#include "sample/SampleTabletForum.h"
#include "sample/SampleTopicComments.h"
#include "sample/SampleUnreadLetters.h"
#include "sample/SampleVotePages.h"
#include "sample/SampleWeiboPages.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/SourceDirectory.h"
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace sample {

namespace {

bool safeName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (unsigned char c : s) {
        if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
    }
    return true;
}

// A file named with its ".json" ending, as the microblog service's paths are.
bool isJsonName(const std::string& name) {
    return name.ends_with(".json") && safeName(name.substr(0, name.size() - 5));
}

bool isPicturePath(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot);
    return (ext == ".png" || ext == ".jpg" || ext == ".m3u8") && safeName(name.substr(0, dot));
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Base addresses (outside services' endpoints) keep their path and go to host too.
void pointUrlsAt(pf::Value& v, const std::string& host) {
    if (v.is_object() || v.is_array()) {
        for (auto& child : v) pointUrlsAt(child, host);
        return;
    }
    if (!v.is_string()) return;
    const std::string s = v.get<std::string>();
    for (const std::string scheme : {"http://", "https://"}) {
        if (s.rfind(scheme, 0) != 0) continue;
        const auto slash = s.find('/', scheme.size());
        v = "http://" + host + (slash == std::string::npos ? "" : s.substr(slash));
        return;
    }
}

constexpr const char* kUserServerSegment = "get.mvc";
constexpr const char* kJsonType = "application/json; charset=utf-8";

void replaceHost(std::string& body, const std::string& host) {
    const std::string placeholder = "{host}";
    for (size_t at = body.find(placeholder); at != std::string::npos; at = body.find(placeholder, at)) {
        body.replace(at, placeholder.size(), host);
        at += host.size();
    }
}
constexpr const char* kImagePath = "/get.mvc/getTheImage";
constexpr const char* kPicturesPath = "/pictures/";
constexpr const char* kDefaultHeadPicture = "5b1f0c9e2a7d4c83b6e1f02d9a4c7e58.jpg";
// Uploads kept: the newest few, none larger than a photo is. Bodies larger are refused before
// they are read, and only a few are read at once.
constexpr size_t kMaxUploads = 16;
constexpr size_t kMaxUploadSize = 8u << 20;
constexpr size_t kMaxUploadsReading = 2;
// A connection serves further requests until it has been idle this long (longer than a live
// segment, so a playing stream keeps its own); each is served on a thread of its own, so kept
// connections never keep a new one waiting.
constexpr time_t kKeepAliveSeconds = 5;
constexpr size_t kKeepAliveRequests = 1000;
constexpr size_t kMaxConnections = 256;

// The body's length as announced (0 when none is); a length that is no number is too long.
uint64_t announcedLength(const httplib::Request& req) {
    if (!req.has_header("Content-Length")) return 0;
    const std::string text = req.get_header_value("Content-Length");
    uint64_t length = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    return ec == std::errc() && end == text.data() + text.size() ? length : UINT64_MAX;
}

// An uploaded picture's name: 32 lower-case hex digits and ".jpg".
bool isUploadName(const std::string& name) {
    return name.size() == 36 && name.ends_with(".jpg") && name.find_first_not_of("0123456789abcdef") == 32;
}

} // namespace

struct SampleServer::Impl {
    httplib::Server server;
    std::thread thread;
    std::mutex uploadsMutex;
    std::vector<std::pair<std::string, std::string>> uploads; // name and bytes, oldest first
    size_t uploadsReading = 0;                                // under uploadsMutex
};

std::optional<std::string> SampleServer::uploaded(const std::string& name) const {
    std::lock_guard lock(m->uploadsMutex);
    for (const auto& [kept, bytes] : m->uploads)
        if (kept == name) return bytes;
    return std::nullopt;
}

std::string SampleServer::defaultFolder() { return pf::sourceDirectory() + "/sample/data"; }

std::unique_ptr<SampleServer> SampleServer::start(const std::string& folder, std::string& error,
                                                  const std::string& stateFile, bool* stateInUse) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "the sample data folder " + folder + " is not there";
        return nullptr;
    }
    auto state = stateFile.empty() ? SampleState::create() : SampleState::open(stateFile, error, stateInUse);
    if (!state) return nullptr;
    auto s = std::make_unique<SampleServer>(Token{}, folder, std::move(state));
    if (s->m_port <= 0) {
        error = "the sample server cannot listen on 127.0.0.1";
        return nullptr;
    }
    // stop() does nothing to a server not yet listening: wait until it is, a while.
    for (int i = 0; i < 5000 && !s->m->server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!s->m->server.is_running()) {
        error = "the sample server did not start listening";
        return nullptr;
    }
    return s;
}

SampleServer::SampleServer(Token, std::string folder, std::unique_ptr<SampleState> state)
    : m_folder(std::move(folder)), m_state(std::move(state)), m(std::make_unique<Impl>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        if (SampleMedia::serve(m_folder, req, res)) return;
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        if (auto made = SampleStages::answer(req.path, req.get_param_value("method"), host(), now)) {
            res.status = 200;
            res.set_content(std::move(made->body), made->contentType);
            return;
        }
        const std::string h = host();
        // The page asked, replaced while the rows of another page are made.
        std::string pageNo = req.get_param_value("pageno");
        const SamplePosts::Param named = [&req, &pageNo](const std::string& name) {
            return name == "pageno" ? pageNo : req.get_param_value(name.c_str());
        };
        if (auto taken = SamplePosts::take(*m_state, req.path, named, h, now)) {
            res.status = taken->status;
            replaceHost(taken->body, h);
            res.set_content(std::move(taken->body), kJsonType);
            return;
        }
        // The generated JSON answers, asked in turn; the first that knows the path answers.
        auto param = [&named](const char* name) { return named(name); };
        const std::function<std::optional<std::string>()> jsonMakers[] = {
            [&] { return SampleLetters::answer(req.path, param("beletteruserid"), param("pageno"), h, now); },
            [&] { return SampleUnreadLetters::answer(req.path, param("pagesize"), param("pageno"), h, now); },
            [&] { return SampleMessageCentre::answer(req.path, param("currentuserid"), param("pageno"), h, now); },
            [&] {
                return SampleTabletForum::answer(req.path, param("pagesize"), param("type"), param("pageno"), h, now);
            },
            [&] { return SampleTopicComments::answer(req.path, param("pagesize"), param("pageno"), h, now); },
            [&] {
                return SampleWeiboPages::answer(m_folder, req.path, param("method"), param("pagesize"), param("pageno"),
                                                h);
            },
            [&] { return SampleForum::answer(req.path, param("type"), param("pageno"), h, now); },
            [&] {
                return SampleForum::topicDetail(req.path, param("topicid"), param("pageno"), h, now, param("pagesize"));
            },
            [&] { return SampleComments::answer(req.path, param("contentsid"), param("pageno"), h, now); },
            [&] { return SampleArticles::answer(m_folder, req.path, named, now); },
        };
        auto made = [&]() -> std::optional<std::string> {
            for (const auto& make : jsonMakers)
                if (auto body = make()) return body;
            return std::nullopt;
        };
        const auto dataFile = [&] {
            return req.path == kImagePath ? imageFileFor(req.get_param_value("fileName"))
                                          : fileFor(req.path, param("method"), {param("categoryid"), param("pageno")},
                                                    {param("spid"), param("pageno")});
        };
        // The same request's reply at another page, as made or read before what users sent.
        const SamplePosts::BasePage basePage = [&](int64_t page) {
            const std::string asked = std::exchange(pageNo, std::to_string(page));
            auto body = made();
            if (!body) {
                const std::string file = dataFile();
                if (file.ends_with(".json")) body = readFile(file);
            }
            pageNo = asked;
            return body ? pf::parseJSON(*body).value_or(pf::Value()) : pf::Value();
        };
        // Every JSON reply shows what users sent before it.
        auto answerJson = [&](std::string body) {
            if (auto reply = pf::parseJSON(body)) {
                SampleArticles::redate(req.path, named, *reply, now);
                SamplePosts::overlay(*m_state, req.path, named, *reply, basePage);
                body = pf::toJSON(*reply);
            }
            replaceHost(body, h);
            res.status = 200;
            res.set_content(std::move(body), kJsonType);
        };
        if (auto body = made()) {
            answerJson(std::move(*body));
            return;
        }
        if (auto page = SampleVotePages::page(*m_state, req.path, named)) {
            res.status = 200;
            res.set_content(std::move(*page), "text/html; charset=utf-8");
            return;
        }
        // Pictures are drawn when they are of the drawn kinds (SamplePictures), else read.
        std::string pictureName;
        if (req.path == kImagePath) pictureName = req.get_param_value("fileName");
        if (req.path.starts_with(kPicturesPath) && !req.has_param("method"))
            pictureName = req.path.substr(std::strlen(kPicturesPath));
        if (!pictureName.empty()) {
            if (auto uploaded = this->uploaded(pictureName)) {
                res.status = 200;
                res.set_content(std::move(*uploaded), "image/jpeg");
                return;
            }
            const auto width = static_cast<int>(std::min<int64_t>(sampleNumber(req.get_param_value("width")), 100000));
            // An item's picture is "art<contentsid>.png"; a poster carries its title.
            const std::string title = pictureName.starts_with("art")
                                          ? SampleArticles::posterTitle(m_folder, sampleNumber(pictureName.substr(3)))
                                          : std::string();
            if (auto drawn = SamplePictures::picture(pictureName, width, title)) {
                res.status = 200;
                res.set_content(std::move(*drawn), pictureName.ends_with(".png") ? "image/png" : "image/jpeg");
                return;
            }
        }
        std::string file = dataFile();
        // A head picture uploaded in an earlier run is gone: the sample one stands in.
        if (req.path == kImagePath && !file.empty() && isUploadName(pictureName) && !std::filesystem::exists(file))
            file = imageFileFor(kDefaultHeadPicture);
        auto body = file.empty() ? std::nullopt : readFile(file);
        if (!body) {
            res.status = 404;
            return;
        }
        res.status = 200;
        if (file.ends_with(".m3u8")) {
            res.set_content(std::move(*body), "application/vnd.apple.mpegurl");
            return;
        }
        if (file.ends_with(".png") || file.ends_with(".jpg")) {
            res.set_content(std::move(*body), file.ends_with(".png") ? "image/png" : "image/jpeg");
            return;
        }
        answerJson(std::move(*body));
    };
    m->server.Get(".*", handler);
    m->server.Post(".*", handler);
    // Uploads into object storage (head and topic pictures): kept for the run, so that a new
    // head picture shows; the image server gives them by name.
    m->server.Put(".*",
                  [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
                      const std::string name = req.path.substr(req.path.rfind('/') + 1);
                      res.status = 200;
                      if (!isUploadName(name)) return;
                      {
                          std::lock_guard lock(m->uploadsMutex);
                          if (m->uploadsReading == kMaxUploadsReading) {
                              res.status = 503;
                              res.set_header("Retry-After", "1");
                              return;
                          }
                          ++m->uploadsReading;
                      }
                      std::string body;
                      bool tooLarge = false;
                      // A chunked body announces no length: it is cut off at the limit.
                      const bool whole = read([&body, &tooLarge](const char* data, size_t size) {
                          tooLarge = size > kMaxUploadSize - body.size();
                          if (!tooLarge) body.append(data, size);
                          return !tooLarge;
                      });
                      std::lock_guard lock(m->uploadsMutex);
                      --m->uploadsReading;
                      if (!whole) {
                          res.status = tooLarge ? 413 : 400;
                          return;
                      }
                      std::erase_if(m->uploads, [&name](const auto& u) { return u.first == name; });
                      if (m->uploads.size() >= kMaxUploads) m->uploads.erase(m->uploads.begin());
                      m->uploads.emplace_back(name, std::move(body));
                  });
    // A client that sends on a connection as it is closed here tries again on a new one.
    m->server.new_task_queue = [] { return new ConnectionThreads(kMaxConnections); };
    m->server.set_keep_alive_max_count(kKeepAliveRequests);
    m->server.set_keep_alive_timeout(kKeepAliveSeconds);
    m->server.set_read_timeout(5, 0);
    // A body announced larger than an upload may be is refused before it is read, and a form
    // must announce its length. A refusal ends its connection (the server library closes after
    // every error answer): what the client sends on is never read as a request.
    m->server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const bool chunked = req.has_header("Transfer-Encoding");
        if (announcedLength(req) > kMaxUploadSize) {
            res.status = 413;
        } else if (chunked && req.method != "PUT") {
            res.status = 411;
        } else {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        return httplib::Server::HandlerResponse::Handled;
    });
    // Replies go out as a header write and a body write; on a kept connection Nagle would hold
    // the body until the client's delayed acknowledgement, some 40 ms a reply. Accepted sockets
    // take the option from the listening one.
    m->server.set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    m_port = m->server.bind_to_any_port("127.0.0.1");
    if (m_port > 0) m->thread = std::thread([this] { m->server.listen_after_bind(); });
}

SampleServer::~SampleServer() {
    m->server.stop();
    if (m->thread.joinable()) m->thread.join();
}

std::string SampleServer::host() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string SampleServer::fileFor(const std::string& path, const std::string& method,
                                  const std::vector<std::string>& qualifiers,
                                  const std::vector<std::string>& plainQualifiers) const {
    // Only plain names reach the disk: no "..", no hidden files.
    std::string relative;
    std::stringstream segments(path);
    std::string segment;
    bool picture = false;
    bool json = false;
    while (std::getline(segments, segment, '/')) {
        if (segment.empty()) continue;
        if (picture || json) return {}; // a picture or a ".json" name is the last segment
        picture = isPicturePath(segment);
        json = !picture && isJsonName(segment);
        // The user server's one dotted segment is admitted by name.
        if (!picture && !json && !safeName(segment) && segment != kUserServerSegment) return {};
        relative += "/" + segment;
    }
    if (relative.empty()) return {};
    if (picture || json) return method.empty() ? m_folder + relative : std::string();
    if (method.empty()) {
        // "<path>-<spid>-<pageno>.json", then "<path>-<spid>.json", then "<path>.json".
        std::vector<std::string> names{m_folder + relative};
        for (const auto& q : plainQualifiers) {
            if (q.empty() || !safeName(q)) break;
            names.push_back(names.back() + "-" + q);
        }
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(*it + ".json", ec)) return *it + ".json";
        }
        return names.front() + ".json";
    }
    if (!safeName(method)) return {};
    const std::string plain = m_folder + relative + "/" + method;
    // Unsafe or absent qualifiers only make the answer less specific.
    std::vector<std::string> names{plain};
    for (const auto& q : qualifiers) {
        if (q.empty() || !safeName(q)) continue;
        names.push_back(names.back() + "-" + q);
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(*it + ".json", ec)) return *it + ".json";
    }
    return plain + ".json";
}

std::string SampleServer::imageFileFor(const std::string& fileName) const {
    return isPicturePath(fileName) ? m_folder + "/pictures/" + fileName : std::string();
}

void pointHostsAt(pf::Value& config, const std::string& host) {
    if (!config.is_object()) return;
    if (auto it = config.find("hosts"); it != config.end() && it->is_object()) {
        for (auto& value : *it) {
            if (value.is_string()) value = host;
        }
    }
    pointUrlsAt(config, host);
}

} // namespace sample
