#pragma once
// The sample server's media, made by scripts/sample-media from frames drawn here: one short
// clip answers the segment of every video entry's playlist ("/videos/ID-1.ts" where
// "/videos/ID.m3u8" is in the data folder), and "/index.m3u8" is a live playlist that moves
// on every two seconds through a loop of four segments ("/live-N.ts"). The sample photo
// album lies beside them.
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace sample {

class SampleMedia {
public:
    // Answers a media request and returns true; false for any other request.
    static bool serve(const std::string& dataFolder, const httplib::Request& req, httplib::Response& res);
    // The live playlist at `now` (seconds since 1970).
    static std::string livePlaylist(double now);
    static std::string mediaFolder();
    static std::string albumFolder();
};

} // namespace sample
