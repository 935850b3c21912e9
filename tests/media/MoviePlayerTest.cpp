/*
 * Tests the movie player controller and its full-screen screen through the notifications they
 * post, as recorded by Recorder, and through scene hooks that set load state, duration, playback
 * state or full-screen mode, or finish the movie. Recorder subscribes to every notification from
 * one player and appends each name, with the finish reason or the player's state, load state or
 * duration at that moment, and take() returns and clears the list. The tests cover a session on
 * the presented screen, stop posting its finish a turn later, a playback time that follows the
 * clock only while playing and stays within the duration, both families of full-screen names,
 * dismissal on any finish, and hooks that act on the newest living player.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaNotifications.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerViewController.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace movie_player_test {

// Every notification of one sender, as "name" or "name reason" for a finish, with the
// player's state at that moment.
struct Recorder {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> seen;

    void listen(const pf::MoviePlayerController& player) {
        // State is read through this raw pointer when each notification arrives; the empty name
        // subscribes to every name, and the last argument limits it to this player.
        const pf::MoviePlayerController* p = &player;
        pf::NotificationCenter::defaultCenter().addObserver(
            owner, "",
            [this, p](const pf::Notification& n) {
                std::string line = n.name;
                if (n.name == pf::kMoviePlayerPlaybackDidFinishNotification) {
                    // The reason is dumped as JSON, so a numeric reason appears as its number,
                    // such as 2.
                    line += " " + n.userInfo[pf::kMoviePlayerPlaybackDidFinishReasonUserInfoKey].dump();
                } else if (n.name == pf::kMoviePlayerPlaybackStateDidChangeNotification) {
                    line += " " + std::to_string(static_cast<int>(p->playbackState()));
                } else if (n.name == pf::kMoviePlayerLoadStateDidChangeNotification) {
                    line += " " + std::to_string(p->loadState());
                } else if (n.name == pf::kMovieDurationAvailableNotification) {
                    line += " " + std::to_string(static_cast<int>(p->duration()));
                }
                seen.push_back(line);
            },
            p);
    }
    std::vector<std::string> take() { return std::exchange(seen, {}); }
};

const std::string kStateChanged = pf::kMoviePlayerPlaybackStateDidChangeNotification;
const std::string kLoadChanged = pf::kMoviePlayerLoadStateDidChangeNotification;
const std::string kFinished = pf::kMoviePlayerPlaybackDidFinishNotification;
const std::string kDuration = pf::kMovieDurationAvailableNotification;

TEST(MoviePlayer, ATypicalSessionOnTheMovieScreen) {
    tk::TestScene s;
    auto screen = pf::MoviePlayerViewController::initWithContentURL("http://media.test/a.mp4");
    auto player = screen->moviePlayer();
    EXPECT_EQ(player->contentURL(), "http://media.test/a.mp4");
    EXPECT_EQ(player->controlStyle(), pf::MovieControlStyle::Fullscreen);
    EXPECT_EQ(pf::MoviePlayerController::newest(), player);
    Recorder r;
    r.listen(*player);

    screen->setModalTransitionStyle(pf::ModalTransitionStyle::CrossDissolve);
    s.root()->presentViewController(screen, true);
    s.advance(pf::ViewController::kModalTransitionDuration);
    EXPECT_TRUE(player->view()->isDescendantOf(screen->view().get()));
    EXPECT_EQ(r.take(), std::vector<std::string>{kStateChanged + " 1"}); // playing by itself once shown

    ASSERT_TRUE(s.ui.setMovieLoadState(pf::MovieLoad::Stalled));
    ASSERT_TRUE(s.ui.setMovieLoadState(pf::MovieLoad::Playable | pf::MovieLoad::PlaythroughOK));
    ASSERT_TRUE(s.ui.setMovieLoadState(pf::MovieLoad::Playable | pf::MovieLoad::PlaythroughOK)); // no change
    ASSERT_TRUE(s.ui.setMovieDuration(95));
    player->pause();
    player->play();
    player->play();
    // Load states post only on change: Stalled shows as 4, Playable with PlaythroughOK as 3, and
    // the repeat posts nothing. Pause gives state 2, play state 1, and the second play, already
    // playing, posts nothing.
    EXPECT_EQ(r.take(), (std::vector<std::string>{kLoadChanged + " 4", kLoadChanged + " 3", kDuration + " 95",
                                                  kStateChanged + " 2", kStateChanged + " 1"}));

    ASSERT_TRUE(s.ui.tapMovieDone());
    // Done stops first, state 0, then finishes with reason 2; the screen then dismisses itself
    // over the transition time.
    EXPECT_EQ(r.take(), (std::vector<std::string>{kStateChanged + " 0", kFinished + " 2"}));
    s.advance(pf::ViewController::kModalTransitionDuration);
    EXPECT_EQ(s.root()->presentedViewController(), nullptr);
    EXPECT_FALSE(s.ui.tapMovieDone());
    // The screen left without posting more, and stopping a stopped player posts nothing.
    player->stop();
    s.advance(1);
    EXPECT_TRUE(r.take().empty());
}

TEST(MoviePlayer, StopPostsDidFinishOnALaterTurn) {
    tk::TestScene s;
    auto player = pf::MoviePlayerController::initWithContentURL("http://media.test/live.m3u8");
    player->setMovieSourceType(pf::MovieSourceType::Streaming);
    Recorder r;
    r.listen(*player);
    player->play();
    s.advance(3);
    // Discards the start-up notifications so that only what stop posts is checked.
    r.take();

    // The observer drops its player when playback finishes, as a screen does.
    auto holder = std::make_shared<pf::MoviePlayerControllerPtr>(player);
    // holder owns this registration and becomes the player's only owner after player.reset(); the
    // lambda holds it weakly so the observer does not keep its own owner alive.
    pf::NotificationCenter::defaultCenter().addObserver(holder, kFinished,
                                                        [holder = std::weak_ptr(holder)](const pf::Notification&) {
                                                            if (auto h = holder.lock()) h->reset();
                                                        });
    std::weak_ptr<pf::MoviePlayerController> weak = player;
    player.reset();
    (*holder)->stop();
    // stop posts the state change at once and zeroes the time, while the finish waits for the next
    // turn.
    EXPECT_EQ(r.take(), std::vector<std::string>{kStateChanged + " 0"});
    EXPECT_EQ(weak.lock()->currentPlaybackTime(), 0);
    s.advance(0);
    EXPECT_EQ(r.take(), std::vector<std::string>{kFinished + " 2"});
    // The finish observer cleared holder, which destroyed the player, so weak has expired and
    // newest() has no live player.
    EXPECT_EQ(*holder, nullptr);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(pf::MoviePlayerController::newest(), nullptr);

    // A player that never played finishes nothing when stopped.
    auto idle = pf::MoviePlayerController::initWithContentURL("http://media.test/b.mp4");
    r.listen(*idle);
    idle->stop();
    s.advance(1);
    // Stopping an idle player posts neither a state change nor a finish.
    EXPECT_TRUE(r.take().empty());
}

TEST(MoviePlayer, CurrentTimeMovesWithTheClockOnlyWhilePlaying) {
    tk::TestScene s;
    auto player = pf::MoviePlayerController::initWithContentURL("http://media.test/a.mp4");
    s.advance(5);
    EXPECT_EQ(player->currentPlaybackTime(), 0);
    player->play();
    s.advance(2.5);
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 2.5);
    player->pause();
    s.advance(10);
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 2.5);
    player->setCurrentPlaybackTime(40); // seeking while paused
    player->play();
    s.advance(1);
    // The seek to 40 made while paused is kept, and one second of play makes 41.
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 41);
    ASSERT_TRUE(s.ui.setMoviePlaybackState(pf::MoviePlaybackState::Interrupted));
    s.advance(1);
    // Interrupted counts as not playing, so the time holds at 41.
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 41);
    ASSERT_TRUE(s.ui.setMoviePlaybackState(pf::MoviePlaybackState::Playing));

    // Once the duration is known the time stops there, or goes round with repeat mode One.
    ASSERT_TRUE(s.ui.setMovieDuration(50));
    s.advance(20);
    // 41 plus 20 would be 61; the 50-second duration caps it.
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 50);
    player->setRepeatMode(pf::MovieRepeatMode::One);
    player->setCurrentPlaybackTime(45);
    s.advance(10);
    // From 45, ten seconds reach 55, which wraps to 5.
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 5);

    // Times that are no place in the movie go to its start or its end.
    player->pause();
    const std::pair<double, double> odd[] = {{-3, 0}, {std::nan(""), 0}, {1e300, 50}};
    for (auto [asked, got] : odd) {
        player->setCurrentPlaybackTime(asked);
        // -3 and NaN go to 0, and 1e300 goes to the 50-second end.
        EXPECT_EQ(player->currentPlaybackTime(), got) << asked;
    }
    // Ending playback leaves the time at the end.
    player->play();
    ASSERT_TRUE(s.ui.finishMovie(pf::MovieFinishReason::PlaybackEnded));
    // A finish with PlaybackEnded sets the time to 50 and the state to Stopped.
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 50);
    EXPECT_EQ(player->playbackState(), pf::MoviePlaybackState::Stopped);
}

TEST(MoviePlayer, FullScreenPostsBothFamiliesOfNames) {
    tk::TestScene s;
    auto player = pf::MoviePlayerController::initWithContentURL("http://media.test/a.mp4");
    Recorder r;
    r.listen(*player);
    player->setFullscreen(false);
    // Asking for the mode already held posts nothing.
    EXPECT_TRUE(r.take().empty());
    ASSERT_TRUE(s.ui.setMovieFullscreen(true));
    EXPECT_TRUE(player->isFullscreen());
    // Entering posts the MP will and did names and then the UI did name; leaving posts the MP will
    // and UI will names before the MP did name, so the two orders differ.
    EXPECT_EQ(r.take(), (std::vector<std::string>{"MPMoviePlayerWillEnterFullscreenNotification",
                                                  "MPMoviePlayerDidEnterFullscreenNotification",
                                                  "UIMoviePlayerControllerDidEnterFullscreenNotification"}));
    ASSERT_TRUE(s.ui.setMovieFullscreen(true));
    EXPECT_TRUE(r.take().empty());
    ASSERT_TRUE(s.ui.setMovieFullscreen(false));
    EXPECT_EQ(r.take(), (std::vector<std::string>{"MPMoviePlayerWillExitFullscreenNotification",
                                                  "UIMoviePlayerControllerWillExitFullscreenNotification",
                                                  "MPMoviePlayerDidExitFullscreenNotification"}));
}

TEST(MoviePlayer, TheScreenLeavesWhenPlaybackFinishesForAnyReason) {
    // Each reason runs in its own scene, so a screen presented in one round cannot affect the
    // next.
    const pf::MovieFinishReason reasons[] = {pf::MovieFinishReason::PlaybackEnded, pf::MovieFinishReason::PlaybackError,
                                             pf::MovieFinishReason::UserExited};
    for (auto reason : reasons) {
        tk::TestScene s;
        auto screen = pf::MoviePlayerViewController::initWithContentURL("http://media.test/a.mp4");
        Recorder r;
        r.listen(*screen->moviePlayer());
        s.root()->presentViewController(screen, false);
        // Presented without animation, the screen starts playing before presentViewController
        // returns.
        EXPECT_EQ(r.take(), std::vector<std::string>{kStateChanged + " 1"});
        ASSERT_TRUE(s.ui.finishMovie(reason));
        // The finish carries the reason's own number, so each round expects a different last line.
        const std::string expected = kFinished + " " + std::to_string(static_cast<int>(reason));
        EXPECT_EQ(r.take(), (std::vector<std::string>{kStateChanged + " 0", expected}));
        s.advance(pf::ViewController::kModalTransitionDuration);
        EXPECT_EQ(s.root()->presentedViewController(), nullptr) << expected;
    }
}

TEST(MoviePlayer, HooksActOnTheNewestPlayerAlive) {
    tk::TestScene s;
    // With no player alive the hooks report false.
    EXPECT_FALSE(s.ui.setMovieLoadState(pf::MovieLoad::Playable));
    EXPECT_FALSE(s.ui.finishMovie(pf::MovieFinishReason::PlaybackEnded));
    auto older = pf::MoviePlayerController::initWithContentURL("http://media.test/1.mp4");
    auto newer = pf::MoviePlayerController::initWithContentURL("http://media.test/2.mp4");
    ASSERT_TRUE(s.ui.setMovieLoadState(pf::MovieLoad::Playable));
    EXPECT_EQ(newer->loadState(), pf::MovieLoad::Playable);
    EXPECT_EQ(older->loadState(), pf::MovieLoad::Unknown);
    newer.reset();
    // With the newer player gone, the hooks reach the older one.
    ASSERT_TRUE(s.ui.setMovieLoadState(pf::MovieLoad::Stalled));
    EXPECT_EQ(older->loadState(), pf::MovieLoad::Stalled);

    // A new address starts over; the same one changes nothing.
    older->play();
    older->setContentURL("http://media.test/1.mp4");
    // Setting the same address keeps it playing; a different one stops it and resets its load
    // state to Unknown.
    EXPECT_EQ(older->playbackState(), pf::MoviePlaybackState::Playing);
    older->setContentURL("http://media.test/3.mp4");
    EXPECT_EQ(older->playbackState(), pf::MoviePlaybackState::Stopped);
    EXPECT_EQ(older->loadState(), pf::MovieLoad::Unknown);
}

} // namespace movie_player_test
