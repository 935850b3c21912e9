// The players on real streams: the sample clip served over loopback HTTP, decoded on the
// players' worker threads, shown in their views, and their own controls tapped.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioVisualPlayer.h"
#include "platform/media/AudioVisualPlayerItem.h"
#include "platform/media/AudioVisualPlayerView.h"
#include "platform/media/MediaDecoder.h"
#include "platform/media/MediaNotifications.h"
#include "platform/media/MovieControlsView.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/StreamSink.h"
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Slider.h"
#include "testkit/FakeServer.h"
#include "testkit/Streams.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "platform/foundation/SourceDirectory.h"

namespace stream_playback_test {

std::string sampleMedia(const std::string& name) {
    std::ifstream in(pf::sourceDirectory() + "/sample/media/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the player posted, in order.
struct Heard {
    std::vector<pf::MovieLoadState> loadStates;
    std::vector<int> finishReasons;
    std::string error;
    int durations = 0;
};

struct Stage : tk::TestScene {
    explicit Stage(const std::string& path, tk::Reply reply) {
        server.route(path, std::move(reply));
        pf::MediaDecoder::setEnabled(true);
        player = pf::MoviePlayerController::initWithContentURL(server.url(path));
        player->view()->setFrame(screen()->bounds());
        screen()->addSubview(player->view());
        auto& center = env().notifications();
        auto seen = heard;
        std::weak_ptr<pf::MoviePlayerController> weak = player;
        center.addObserver(
            seen, pf::kMoviePlayerLoadStateDidChangeNotification,
            [seen, weak](const pf::Notification&) {
                if (auto p = weak.lock()) seen->loadStates.push_back(p->loadState());
            },
            player.get());
        center.addObserver(
            seen, pf::kMovieDurationAvailableNotification, [seen](const pf::Notification&) { ++seen->durations; },
            player.get());
        center.addObserver(
            seen, pf::kMoviePlayerPlaybackDidFinishNotification,
            [seen](const pf::Notification& n) {
                seen->finishReasons.push_back(
                    n.userInfo[pf::kMoviePlayerPlaybackDidFinishReasonUserInfoKey].get<int>());
                if (n.userInfo.contains("error")) seen->error = n.userInfo["error"].get<std::string>();
            },
            player.get());
    }
    // A digest of the drawn picture of the movie.
    size_t drawn() const {
        auto image = pf::ScreenRenderer::drawView(*player->view(), 1);
        const auto& px = image->pixels();
        return std::hash<std::string>{}(std::string(px.begin(), px.end()));
    }

    tk::FakeServer server;
    pf::MoviePlayerControllerPtr player;
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

tk::Reply clip() { return tk::Reply::bytes(sampleMedia("clip.ts"), "video/mp2t"); }

} // namespace stream_playback_test

using namespace stream_playback_test;

TEST(StreamPlayback, PlaysTheSampleClipToItsEnd) {
    Stage s("/clip.ts", clip());
    s.player->setControlStyle(pf::MovieControlStyle::None);
    s.player->play();
    ASSERT_TRUE(tk::settleStreams(s));
    EXPECT_EQ(s.heard->loadStates,
              (std::vector<pf::MovieLoadState>{pf::MovieLoad::Playable | pf::MovieLoad::PlaythroughOK}));
    EXPECT_EQ(s.heard->durations, 1);
    EXPECT_NEAR(s.player->duration(), 10, 0.1);
    EXPECT_EQ(s.player->naturalSize(), (pf::Size{320, 180}));
    EXPECT_EQ(s.player->playbackState(), pf::MoviePlaybackState::Playing);

    std::set<size_t> pictures{s.drawn()};
    for (int second = 1; second <= 9; ++second) {
        const double before = s.player->currentPlaybackTime();
        ASSERT_TRUE(tk::playStreams(s, 1));
        EXPECT_NEAR(s.player->currentPlaybackTime() - before, 1, 1e-6);
        pictures.insert(s.drawn());
        EXPECT_TRUE(s.heard->finishReasons.empty());
    }
    EXPECT_EQ(pictures.size(), 10u); // every second shows another picture

    ASSERT_TRUE(tk::playStreams(s, 1.5));
    EXPECT_EQ(s.heard->finishReasons, (std::vector<int>{static_cast<int>(pf::MovieFinishReason::PlaybackEnded)}));
    EXPECT_EQ(s.player->playbackState(), pf::MoviePlaybackState::Stopped);
    EXPECT_EQ(s.player->currentPlaybackTime(), s.player->duration());
    EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 0);
    EXPECT_EQ(s.env().runLoop().cutRuns(), 0u);
}

TEST(StreamPlayback, AStreamThatCannotBePlayedEndsWithAnError) {
    const std::vector<tk::Reply> broken{tk::Reply::empty(404), tk::Reply::bytes(std::string(50000, 'x'), "video/mp2t"),
                                        tk::Reply::close()};
    for (const auto& reply : broken) {
        Stage s("/broken.ts", reply);
        s.player->play();
        ASSERT_TRUE(tk::settleStreams(s));
        s.advance(0.1);
        EXPECT_EQ(s.heard->finishReasons, (std::vector<int>{static_cast<int>(pf::MovieFinishReason::PlaybackError)}));
        EXPECT_FALSE(s.heard->error.empty());
        EXPECT_TRUE(s.heard->loadStates.empty());
        EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 0);
    }
}

TEST(StreamPlayback, AModuleThatNeverReportsEndsInTheError) {
    const int error = static_cast<int>(pf::MovieFinishReason::PlaybackError);
    {
        Stage s("/held.ts", clip());
        pf::MediaDecoder::setModulePath(OPERA_STANDIN_DECODER_CURRENT);
        s.player->play();
        s.advance(pf::kDecoderOpenSeconds); // the module's own limit: it may still report
        EXPECT_TRUE(s.heard->finishReasons.empty());
        EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 1);
        s.advance(1.1);
        EXPECT_EQ(s.heard->finishReasons, (std::vector<int>{error}));
        EXPECT_EQ(s.heard->error, "the stream did not open in time");
        EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 0);
    }
    // One that returns without a word fails at once.
    Stage s("/silent", clip());
    pf::MediaDecoder::setModulePath(OPERA_STANDIN_DECODER_CURRENT);
    s.player->play();
    ASSERT_TRUE(tk::settleStreams(s));
    EXPECT_EQ(s.heard->finishReasons, (std::vector<int>{error}));
    EXPECT_EQ(s.heard->error, "the decoder ended without a word");
}

TEST(StreamPlayback, AModuleOfAnotherBuildIsNotCalled) {
    Stage s("/clip.ts", clip());
    pf::MediaDecoder::setModulePath(OPERA_STANDIN_DECODER_OTHER);
    s.player->play();
    ASSERT_TRUE(tk::settleStreams(s)) << "called, it would hold the worker";
    EXPECT_EQ(s.heard->finishReasons, (std::vector<int>{static_cast<int>(pf::MovieFinishReason::PlaybackError)}));
    EXPECT_EQ(s.heard->error, "the decoder cannot be loaded: it is of another build (interface " +
                                  std::to_string(pf::kDecoderInterface + 1) + ", this program's " +
                                  std::to_string(pf::kDecoderInterface) + ")");
    EXPECT_TRUE(s.heard->loadStates.empty());
    EXPECT_EQ(s.server.requestCount(), 0u);
}

TEST(StreamPlayback, StoppingMidStreamStopsTheWorker) {
    Stage s("/clip.ts", clip());
    s.player->play();
    ASSERT_TRUE(tk::playStreams(s, 2));
    EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 1);
    s.player->stop();
    EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 0);
    s.advance(0.1);
    EXPECT_EQ(s.heard->finishReasons, (std::vector<int>{static_cast<int>(pf::MovieFinishReason::UserExited)}));
    // A player let go of while playing takes its worker with it.
    s.player->play();
    ASSERT_TRUE(tk::playStreams(s, 0.5));
    EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 1);
    s.player->view()->removeFromSuperview();
    s.player = nullptr;
    EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 0);
}

TEST(StreamPlayback, ControlsPlayPauseScrubAndDone) {
    Stage s("/clip.ts", clip());
    s.player->setControlStyle(pf::MovieControlStyle::Fullscreen);
    s.player->play();
    ASSERT_TRUE(tk::playStreams(s, 1));
    ASSERT_TRUE(s.ui.findText("完成"));
    ASSERT_TRUE(s.ui.tapAccessibilityLabel("暂停"));
    EXPECT_EQ(s.player->playbackState(), pf::MoviePlaybackState::Paused);
    const double pausedAt = s.player->currentPlaybackTime();
    ASSERT_TRUE(tk::playStreams(s, 1));
    EXPECT_EQ(s.player->currentPlaybackTime(), pausedAt);
    ASSERT_TRUE(s.ui.tapAccessibilityLabel("播放"));
    EXPECT_EQ(s.player->playbackState(), pf::MoviePlaybackState::Playing);

    // A tap on the middle of the scrubber goes to the middle of the clip.
    auto scrubber = s.ui.findName<pf::Slider>("movieScrubber");
    ASSERT_TRUE(scrubber);
    const size_t before = s.drawn();
    ASSERT_TRUE(s.ui.tap(*scrubber));
    EXPECT_NEAR(s.player->currentPlaybackTime(), 5, 0.5);
    ASSERT_TRUE(tk::playStreams(s, 0.1));
    EXPECT_NE(s.drawn(), before);
    EXPECT_NEAR(s.player->currentPlaybackTime(), scrubber->value(), 0.2);
    EXPECT_TRUE(s.ui.findText("0:05") || s.ui.findText("0:04"));

    ASSERT_TRUE(s.ui.tapText("完成"));
    EXPECT_EQ(s.heard->finishReasons, (std::vector<int>{static_cast<int>(pf::MovieFinishReason::UserExited)}));
    EXPECT_EQ(pf::MediaDecoder::runningWorkers(), 0);
}

TEST(StreamPlayback, ControlsHideWhilePlayingAndShowOnATap) {
    tk::TestScene s;
    auto player = pf::MoviePlayerController::initWithContentURL("http://127.0.0.1:9/clip.ts");
    player->view()->setFrame({0, 0, 320, 180});
    s.screen()->addSubview(player->view());
    player->makeDurationAvailable(90);
    player->play();
    EXPECT_TRUE(s.ui.findAccessibilityLabel("暂停"));
    EXPECT_TRUE(s.ui.findText("-1:30"));
    EXPECT_FALSE(s.ui.findText("完成")); // embedded: no Done
    s.advance(pf::MovieControlsView::kHideAfter + 0.1);
    EXPECT_FALSE(s.ui.findAccessibilityLabel("暂停"));
    ASSERT_TRUE(s.ui.tap(*player->view()));
    EXPECT_TRUE(s.ui.findAccessibilityLabel("暂停"));
    // Paused, they stay.
    ASSERT_TRUE(s.ui.tapAccessibilityLabel("暂停"));
    s.advance(pf::MovieControlsView::kHideAfter * 2);
    EXPECT_TRUE(s.ui.findAccessibilityLabel("播放"));

    // A live stream shows 直播 in place of the scrubber; style None shows nothing.
    auto live = pf::MoviePlayerController::initWithContentURL("http://127.0.0.1:9/index.m3u8");
    live->setMovieSourceType(pf::MovieSourceType::Streaming);
    live->view()->setFrame({0, 200, 320, 180});
    s.screen()->addSubview(live->view());
    live->play();
    EXPECT_TRUE(s.ui.findText("直播"));
    EXPECT_FALSE(s.ui.within(*live->view()).findName("movieScrubber"));
    live->setControlStyle(pf::MovieControlStyle::None);
    EXPECT_FALSE(s.ui.findText("直播"));
}

TEST(StreamPlayback, TheAudioVisualPlayerPlaysTheClipInItsView) {
    tk::FakeServer server;
    server.route("/clip.ts", clip());
    tk::TestScene s;
    pf::MediaDecoder::setEnabled(true);
    auto item = pf::AudioVisualPlayerItem::playerItemWithURL(server.url("/clip.ts"));
    auto player = pf::AudioVisualPlayer::playerWithPlayerItem(item);
    auto view = pf::AudioVisualPlayerView::create(s.screen()->bounds());
    view->setPlayer(player);
    s.screen()->addSubview(view);
    int ends = 0;
    auto token = std::make_shared<int>();
    s.env().notifications().addObserver(
        token, pf::kPlayerItemDidPlayToEndTimeNotification, [&ends](const pf::Notification&) { ++ends; }, item.get());
    ASSERT_TRUE(tk::settleStreams(s));
    EXPECT_EQ(item->status(), pf::PlayerItemStatus::ReadyToPlay);
    EXPECT_NEAR(item->duration().seconds(), 10, 0.1);
    player->play();
    auto first = pf::ScreenRenderer::drawView(*view, 1)->pixels();
    ASSERT_TRUE(tk::playStreams(s, 3));
    EXPECT_NE(pf::ScreenRenderer::drawView(*view, 1)->pixels(), first);
    ASSERT_FALSE(item->loadedTimeRanges().empty());
    EXPECT_GE(item->loadedTimeRanges()[0].duration.seconds(), 3);
    ASSERT_TRUE(tk::playStreams(s, 7.5));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->rate(), 0);
}
