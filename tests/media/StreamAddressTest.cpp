// What a server can make the players open: only http and https streams, and through them only
// more of the same. A FIFO stands for every local file: a reader that opened it would block,
// and a writer opened without waiting tells whether anyone did.
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaDecoder.h"
#include "platform/media/MediaNotifications.h"
#include "platform/media/MoviePlayerController.h"
#include "testkit/FakeServer.h"
#include "testkit/Streams.h"
#include "testkit/TestScene.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace stream_address_test {

struct Played {
    std::vector<int> finishReasons;
    std::string error;
    bool fifoOpened = false;
};

// Whether some reader has the FIFO open; lets it go (it reads the end) if so.
bool fifoOpened(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false; // ENXIO: no reader
    ::close(fd);
    return true;
}

// Plays the address in a full-screen player until the decoder has nothing left to do, then
// looks whether the FIFO was opened (before the stop, which would wait for such a reader).
std::shared_ptr<Played> play(tk::TestScene& s, const std::string& url, const std::string& fifo = {}) {
    pf::MediaDecoder::setEnabled(true);
    auto played = std::make_shared<Played>();
    auto player = pf::MoviePlayerController::initWithContentURL(url);
    player->view()->setFrame(s.screen()->bounds());
    s.screen()->addSubview(player->view());
    s.env().notifications().addObserver(
        played, pf::kMoviePlayerPlaybackDidFinishNotification,
        [played](const pf::Notification& n) {
            played->finishReasons.push_back(n.userInfo[pf::kMoviePlayerPlaybackDidFinishReasonUserInfoKey].get<int>());
            if (n.userInfo.contains("error")) played->error = n.userInfo["error"].get<std::string>();
        },
        player.get());
    player->play();
    EXPECT_TRUE(tk::settleStreams(s)) << url;
    s.advance(0.1);
    if (!fifo.empty()) played->fifoOpened = fifoOpened(fifo);
    player->stop();
    player->view()->removeFromSuperview();
    return played;
}

constexpr int kError = static_cast<int>(pf::MovieFinishReason::PlaybackError);
constexpr const char* kRefused = "only http and https addresses are played";

} // namespace stream_address_test

using namespace stream_address_test;

TEST(StreamAddresses, OnlyHttpAndHttpsAreOpened) {
    tk::TestScene s;
    const std::string fifo = s.home() + "/clip.ts";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> refused{
        "pipe:0",
        "file:" + fifo,
        "file://" + fifo,
        fifo,
        "concat:" + fifo + "|" + s.home() + "/none.ts",
        "subfile,,start,0,end,1000,,:" + fifo,
        "data:video/mp2t;base64,R0xWAAAA",
        "tcp://127.0.0.1:47801?listen=1",
        "udp://127.0.0.1:47802",
        "rtmp://127.0.0.1/live",
    };
    for (const auto& url : refused) {
        auto played = play(s, url, fifo);
        EXPECT_EQ(played->finishReasons, (std::vector<int>{kError})) << url;
        EXPECT_EQ(played->error, kRefused) << url;
        EXPECT_FALSE(played->fifoOpened) << url;
        EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 0) << url;
    }
}

TEST(StreamAddresses, AnHttpStreamLeadsToNoLocalFile) {
    tk::TestScene s;
    const std::string fifo = s.home() + "/clip.ts";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    tk::FakeServer server;
    server.route("/moved.ts", tk::Reply::empty(302).header("Location", "file://" + fifo));
    const std::string segments = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\nfile://" +
                                 fifo + "\n#EXTINF:2.0,\n" + fifo + "\n#EXT-X-ENDLIST\n";
    server.route("/local.m3u8", tk::Reply::text(segments, 200, "application/vnd.apple.mpegurl"));
    const std::string key = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-KEY:METHOD=AES-128,URI=\"file://" + fifo +
                            "\"\n#EXTINF:2.0,\n" + server.url("/segment.ts") + "\n#EXT-X-ENDLIST\n";
    server.route("/key.m3u8", tk::Reply::text(key, 200, "application/vnd.apple.mpegurl"));
    for (const std::string path : {"/moved.ts", "/local.m3u8", "/key.m3u8"}) {
        auto played = play(s, server.url(path), fifo);
        EXPECT_EQ(played->finishReasons, (std::vector<int>{kError})) << path;
        EXPECT_FALSE(played->error.empty()) << path;
        EXPECT_FALSE(played->fifoOpened) << path;
        EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 0) << path;
    }
}

// A master playlist whose variant is itself, and two that name each other, are read a few
// times, not for ever.
TEST(StreamAddresses, APlaylistNamingItselfIsReadAFewTimes) {
    tk::TestScene s;
    tk::FakeServer server;
    const auto master = [&](const std::string& variant) {
        return tk::Reply::text("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\n" + server.url(variant) + "\n", 200,
                               "application/vnd.apple.mpegurl");
    };
    server.route("/self.m3u8", master("/self.m3u8"));
    server.route("/a.m3u8", master("/b.m3u8"));
    server.route("/b.m3u8", master("/a.m3u8"));
    for (const std::string path : {"/self.m3u8", "/a.m3u8"}) {
        server.clearRequests();
        auto played = play(s, server.url(path));
        EXPECT_EQ(played->finishReasons, (std::vector<int>{kError})) << path;
        EXPECT_LE(server.requestCount(), 8u) << path;
        EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 0) << path;
    }
}
