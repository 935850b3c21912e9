/*
 * Answers media requests from files in the source tree. The live playlist is text made from the
 * clock, and a live segment number is folded onto one of four files. Every video segment whose
 * playlist exists in the data folder gets the same clip. serve returns false for anything it does
 * not answer, so the caller can pass the request on.
 */
#include "sample/SampleMedia.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include "platform/foundation/SourceDirectory.h"

namespace sample {

namespace {

constexpr int kLiveSegments = 4;       // live-0.ts .. live-3.ts, played round and round
constexpr int kLiveSegmentSeconds = 2; // each segment's length
constexpr int kLiveWindow = 3;         // segments a playlist lists
constexpr const char* kMediaType = "video/mp2t";

// Reads a whole file into memory; nullopt when it cannot be opened, which makes serve return
// false.
std::optional<std::string> mediaFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool mediaDigits(const std::string& s) {
    // Allows up to twelve digits only, so stoll cannot overflow and no sign or space gets through.
    return !s.empty() && s.size() <= 12 && s.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

std::string SampleMedia::mediaFolder() { return pf::sourceDirectory() + "/sample/media"; }

std::string SampleMedia::albumFolder() { return pf::sourceDirectory() + "/sample/album"; }

std::string SampleMedia::livePlaylist(double now) {
    // At now = 101 the newest segment is 50, so the playlist lists live-48, live-49 and live-50
    // and starts the media sequence at 48.
    const long long newest = static_cast<long long>(std::floor(now / kLiveSegmentSeconds));
    const long long first = newest - kLiveWindow + 1;
    std::string out = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(kLiveSegmentSeconds) +
                      "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n";
    for (long long n = first; n <= newest; ++n) {
        out += "#EXTINF:" + std::to_string(kLiveSegmentSeconds) + ".0,\nlive-" + std::to_string(n) + ".ts\n";
    }
    return out;
}

bool SampleMedia::serve(const std::string& dataFolder, const httplib::Request& req, httplib::Response& res) {
    const std::string& path = req.path;
    if (path == "/index.m3u8") {
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        res.status = 200;
        res.set_content(livePlaylist(now), "application/vnd.apple.mpegurl");
        return true;
    }
    std::string file;
    if (path.starts_with("/live-") && path.ends_with(".ts")) {
        // The prefix and suffix cannot overlap, so the path has at least 9 characters. live-48
        // then maps to live-0.ts through 48 mod 4.
        const std::string number = path.substr(6, path.size() - 9);
        if (!mediaDigits(number)) return false;
        file = mediaFolder() + "/live-" + std::to_string(std::stoll(number) % kLiveSegments) + ".ts";
    } else if (path.starts_with("/videos/") && path.ends_with("-1.ts")) {
        const std::string id = path.substr(8, path.size() - 13);
        std::error_code ec;
        if (!mediaDigits(id) || !std::filesystem::is_regular_file(dataFolder + "/videos/" + id + ".m3u8", ec))
            return false;
        file = mediaFolder() + "/clip.ts";
    } else {
        return false;
    }
    auto body = mediaFile(file);
    if (!body) return false;
    // The library answers a range only under 206; a player seeks the clip by ranges.
    res.status = req.ranges.empty() ? 200 : 206;
    res.set_content(std::move(*body), kMediaType);
    return true;
}

} // namespace sample
