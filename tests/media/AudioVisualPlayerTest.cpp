/*
 * Tests the media player, its items and its view against the scene's virtual clock and hooks that
 * drive an item's loading, readiness, failure and end. Playback builds one item and a player for
 * it and records in heard what the item's status and loaded-range observers report, and take()
 * returns and clears that record. The tests check that time moves only while playing and once the
 * item is ready, that periodic observers tick on whole intervals and stop when removed or when
 * their player is gone, that seeks apply at once but complete a turn later, and that the hooks act
 * on the newest living item.
 */
#include "platform/media/AudioVisualPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioVisualPlayerItem.h"
#include "platform/media/AudioVisualPlayerView.h"
#include "platform/media/MediaNotifications.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace audio_visual_player_test {

using Item = pf::AudioVisualPlayerItem;

// The item and player a screen makes, with what its observers heard.
struct Playback {
    // The observers are registered under owner, so resetting it silences them without removing
    // each one; the lambdas also capture this, so a Playback must stay in place while the item can
    // notify.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    pf::AudioVisualPlayerItemPtr item = Item::playerItemWithURL("http://media.test/v.mp4");
    pf::AudioVisualPlayerPtr player = pf::AudioVisualPlayer::playerWithPlayerItem(item);
    std::vector<std::string> heard;

    Playback() {
        item->addObserver(owner, Item::Property::Status, [this](Item& i) {
            heard.push_back("status " + std::to_string(static_cast<int>(i.status())) + " duration " +
                            std::to_string(i.duration().wholeSeconds()));
        });
        item->addObserver(owner, Item::Property::LoadedTimeRanges, [this](Item& i) {
            // Reports where the first loaded range ends, start plus duration; at(0) throws if the
            // item reports an empty list.
            const auto& r = i.loadedTimeRanges().at(0);
            heard.push_back("loaded " + std::to_string(r.start.seconds() + r.duration.seconds()));
        });
    }
    std::vector<std::string> take() { return std::exchange(heard, {}); }
};

TEST(AudioVisualPlayer, AnItemBecomesReadyWithItsDuration) {
    tk::TestScene s;
    Playback p;
    auto view = pf::AudioVisualPlayerView::create({0, 64, 320, 240});
    view->setPlayer(p.player);
    s.screen()->addSubview(view);
    p.player->play();
    EXPECT_FALSE(p.item->duration().isValid());
    EXPECT_EQ(p.item->duration().wholeSeconds(), 0);
    s.advance(3);
    EXPECT_EQ(p.player->currentTime().seconds(), 0); // nothing moves before the item is ready

    ASSERT_TRUE(s.ui.setPlayerItemLoadedRange(0, 12.5));
    ASSERT_TRUE(s.ui.makePlayerItemReady(4500));
    // std::to_string of a double gives six decimals, hence 12.500000; status 1 is ReadyToPlay, as
    // the next check confirms.
    EXPECT_EQ(p.take(), (std::vector<std::string>{"loaded 12.500000", "status 1 duration 4500"}));
    EXPECT_EQ(p.item->status(), pf::PlayerItemStatus::ReadyToPlay);
    EXPECT_NE(s.ui.dump().find("AudioVisualPlayerView"), std::string::npos);

    // An observer removed, or gone, hears nothing more.
    p.item->removeObserver(p.owner.get(), Item::Property::LoadedTimeRanges);
    ASSERT_TRUE(s.ui.setPlayerItemLoadedRange(10, 20));
    EXPECT_TRUE(p.take().empty());
    // Resetting owner ends the status observer as well, so the failure below is heard by no one
    // though the status still changes.
    p.owner.reset();
    ASSERT_TRUE(s.ui.failPlayerItem());
    EXPECT_TRUE(p.take().empty());
    EXPECT_EQ(p.item->status(), pf::PlayerItemStatus::Failed);
}

TEST(AudioVisualPlayer, ThePeriodicObserverTicksEverySecondWhilePlaying) {
    tk::TestScene s;
    Playback p;
    std::vector<int64_t> ticks;
    auto token = p.player->addPeriodicTimeObserverForInterval(
        pf::MediaTime{1, 1}, [&](pf::MediaTime t) { ticks.push_back(t.wholeSeconds()); });
    ASSERT_NE(token, 0u);
    ASSERT_TRUE(s.ui.makePlayerItemReady(600));
    s.advance(2);
    EXPECT_TRUE(ticks.empty()); // not playing yet
    p.player->play();
    s.advance(3);
    // Three seconds of play give ticks at 1, 2 and 3; the two seconds before play and the five
    // after pause add none.
    EXPECT_EQ(ticks, (std::vector<int64_t>{1, 2, 3}));
    p.player->pause();
    s.advance(5);
    EXPECT_EQ(ticks.size(), 3u);

    // Seeking moves the time at once; the completion comes on a later turn.
    bool sought = false;
    p.player->seekToTime(pf::MediaTime::withSeconds(100, 1), [&](bool finished) { sought = finished; });
    EXPECT_EQ(p.player->currentTime().wholeSeconds(), 100);
    EXPECT_FALSE(sought);
    s.advance(0);
    EXPECT_TRUE(sought);
    p.player->play();
    s.advance(2);
    // The seek to 100 followed by two seconds of play adds ticks at 101 and 102.
    EXPECT_EQ(ticks, (std::vector<int64_t>{1, 2, 3, 101, 102}));

    p.player->removeTimeObserver(token);
    EXPECT_EQ(p.player->timeObserverCount(), 0u);
    s.advance(5);
    EXPECT_EQ(ticks.size(), 5u);
    // With no observer left, five more seconds of play still move the time from 102 to 107.
    EXPECT_EQ(p.player->currentTime().wholeSeconds(), 107);

    // Intervals that are no time add nothing.
    const pf::MediaTime odd[] = {{}, {0, 1}, {-1, 1}};
    // An empty time, a zero interval and a negative one are each refused with token 0.
    for (auto interval : odd)
        EXPECT_EQ(p.player->addPeriodicTimeObserverForInterval(interval, [](pf::MediaTime) {}), 0u);
    // A player that is gone ticks no more.
    p.player->addPeriodicTimeObserverForInterval({1, 1}, [&](pf::MediaTime) { ticks.push_back(-1); });
    // The observer added just above belongs to this player; once the player is reset it never
    // ticks.
    p.player.reset();
    s.advance(3);
    EXPECT_EQ(ticks.size(), 5u);
}

TEST(AudioVisualPlayer, PlayingToTheEndPausesAtTheEnd) {
    tk::TestScene s;
    Playback p;
    std::shared_ptr<int> screen = std::make_shared<int>(0);
    int ends = 0;
    // The observer hears only notifications whose sender is this item.
    pf::NotificationCenter::defaultCenter().addObserver(
        screen, pf::kPlayerItemDidPlayToEndTimeNotification, [&](const pf::Notification&) { ++ends; }, p.item.get());
    ASSERT_TRUE(s.ui.makePlayerItemReady(75));
    p.player->play();
    s.advance(10);
    EXPECT_EQ(p.player->rate(), 1);
    ASSERT_TRUE(s.ui.playItemToEnd());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(p.player->rate(), 0);
    EXPECT_EQ(p.player->currentTime().wholeSeconds(), 75);
    s.advance(10);
    EXPECT_EQ(p.player->currentTime().wholeSeconds(), 75);

    // Back to the start and playing again, as a screen does after the end.
    p.player->seekToTime(pf::MediaTime::zero());
    p.player->play();
    s.advance(4);
    EXPECT_EQ(p.player->currentTime().wholeSeconds(), 4);
    // The time stops at the duration even without the end being reported.
    s.advance(100);
    // From 4 s, a hundred more seconds would reach 104, but the time stops at the 75-second
    // duration.
    EXPECT_EQ(p.player->currentTime().wholeSeconds(), 75);
}

TEST(AudioVisualPlayer, HooksActOnTheNewestItemAlive) {
    tk::TestScene s;
    // With no item alive the hooks report false and change nothing.
    EXPECT_FALSE(s.ui.makePlayerItemReady(10));
    EXPECT_FALSE(s.ui.playItemToEnd());
    auto older = Item::playerItemWithURL("http://media.test/1.mp4");
    auto newer = Item::playerItemWithURL("http://media.test/2.mp4");
    ASSERT_TRUE(s.ui.makePlayerItemReady(10));
    EXPECT_EQ(newer->status(), pf::PlayerItemStatus::ReadyToPlay);
    EXPECT_EQ(older->status(), pf::PlayerItemStatus::Unknown);
    // Once the newer item is gone the hooks fall back to the older one.
    newer.reset();
    ASSERT_TRUE(s.ui.failPlayerItem());
    EXPECT_EQ(older->status(), pf::PlayerItemStatus::Failed);
}

} // namespace audio_visual_player_test
