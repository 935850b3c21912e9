#include "LiveTestSupport.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/media/MediaNotifications.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Label.h"
#include "widgets/QZAlertView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace live_player_test {

using live_test::LiveScene;

bool playing(LiveScene& s) {
    return s.live->mpController() && s.live->playButton()->isHidden() && !s.live->indicatorView()->isHidden();
}
bool idle(LiveScene& s) {
    return !s.live->mpController() && !s.live->playButton()->isHidden() && s.live->indicatorView()->isHidden();
}

TEST(LivePlayer, PlayOnWiFiStartsTheStreamHiddenUntilPlayable) {
    LiveScene s;
    s.open();
    ASSERT_TRUE(s.ui.tap(s.live->playButton()));
    ASSERT_TRUE(playing(s));
    const auto& player = *s.live->mpController();
    EXPECT_EQ(player.contentURL(), "http://" + s.server.host() + "/index.m3u8");
    EXPECT_EQ(player.movieSourceType(), pf::MovieSourceType::Streaming);
    EXPECT_EQ(player.controlStyle(), pf::MovieControlStyle::Embedded);
    EXPECT_EQ(player.repeatMode(), pf::MovieRepeatMode::One);
    EXPECT_EQ(player.playbackState(), pf::MoviePlaybackState::Playing);
    EXPECT_EQ(player.view()->frame(), s.live->movieView()->bounds());
    EXPECT_TRUE(player.view()->isHidden());
}

TEST(LivePlayer, ThePlayerShowsOnThePlayableBitWhateverElseIsSet) {
    struct Case {
        unsigned loadState;
        bool shows;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, true}};
    for (const auto& c : cases) {
        LiveScene s;
        s.open();
        s.live->playButtonClick();
        ASSERT_TRUE(s.ui.setMovieLoadState(c.loadState));
        const auto& view = s.live->mpController()->view();
        EXPECT_EQ(!view->isHidden(), c.shows) << c.loadState;
        EXPECT_EQ(s.live->indicatorView()->isHidden(), c.shows) << c.loadState;
        if (c.shows) {
            EXPECT_EQ(s.live->movieView()->subviews().back(), view);
        }
    }
}

TEST(LivePlayer, OnCellularTheQuestionComesFirst) {
    for (const char* answer : {QBLiveViewController::kCancelTitle, QBLiveViewController::kConfirmTitle}) {
        LiveScene s;
        s.open();
        pf::Reachability::shared().setStatus(pf::NetworkStatus::Cellular);
        ASSERT_TRUE(s.ui.tap(s.live->playButton()));
        EXPECT_FALSE(s.live->mpController());
        auto alert = s.ui.find<QZAlertView>();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertContentLabel()->text(), QBLiveViewController::kCellularText);
        EXPECT_EQ(alert->alertContentLabel()->font().size, 18);
        ASSERT_TRUE(s.ui.tapText(answer));
        s.advance(1);
        if (std::string(answer) == QBLiveViewController::kConfirmTitle) {
            EXPECT_TRUE(playing(s));
        } else {
            EXPECT_TRUE(idle(s));
        }
    }
}

TEST(LivePlayer, PlaybackEndingRemovesThePlayer) {
    LiveScene s;
    s.open();
    s.live->playButtonClick();
    ASSERT_TRUE(s.ui.setMovieLoadState(1));
    auto view = s.live->mpController()->view();
    ASSERT_TRUE(s.ui.finishMovie(pf::MovieFinishReason::PlaybackError));
    EXPECT_TRUE(idle(s));
    EXPECT_FALSE(view->superview());
}

TEST(LivePlayer, PlayingAgainReplacesThePlayer) {
    LiveScene s;
    s.open();
    s.live->playButtonClick();
    const auto first = s.live->mpController();
    s.live->playButtonClick();
    s.advance(1); // the first player's end arrives
    ASSERT_TRUE(s.live->mpController());
    EXPECT_NE(s.live->mpController(), first);
    EXPECT_EQ(first->playbackState(), pf::MoviePlaybackState::Stopped);
    EXPECT_FALSE(first->view()->superview());
    EXPECT_EQ(s.live->mpController()->playbackState(), pf::MoviePlaybackState::Playing);
}

TEST(LivePlayer, FullScreenLetsThePhoneTurn) {
    LiveScene s;
    s.open();
    s.live->playButtonClick();
    ASSERT_TRUE(s.ui.setMovieFullscreen(true));
    EXPECT_FALSE(s.app->playFinished());
    ASSERT_TRUE(s.ui.setMovieFullscreen(false));
    EXPECT_TRUE(s.app->playFinished());
}

TEST(LivePlayer, LiveStopEndsPlaybackAndTheObservingOnce) {
    LiveScene s;
    auto& center = pf::NotificationCenter::defaultCenter();
    center.post(AppDelegate::kLiveStopNotification); // nothing built, nothing observed
    s.open();
    EXPECT_TRUE(s.live->alreadyAddNotification());
    EXPECT_EQ(center.observerCount(AppDelegate::kLiveStopNotification), 1u);
    s.live->viewWillAppear(false); // observes once only
    EXPECT_EQ(center.observerCount(pf::kMoviePlayerLoadStateDidChangeNotification), 1u);

    s.live->playButtonClick();
    center.post(AppDelegate::kLiveStopNotification);
    EXPECT_TRUE(idle(s));
    EXPECT_FALSE(s.live->alreadyAddNotification());
    for (const char* name :
         {AppDelegate::kLiveStopNotification, pf::kMoviePlayerLoadStateDidChangeNotification,
          pf::kMoviePlayerPlaybackStateDidChangeNotification, pf::kMoviePlayerPlaybackDidFinishNotification,
          pf::kMoviePlayerDidEnterFullscreenNotification, pf::kMoviePlayerWillExitFullscreenNotification}) {
        EXPECT_EQ(center.observerCount(name), 0u) << name;
    }
    center.post(AppDelegate::kLiveStopNotification); // ignored
    EXPECT_TRUE(idle(s));

    s.live->viewWillAppear(false);
    EXPECT_TRUE(s.live->alreadyAddNotification());
    EXPECT_EQ(center.observerCount(AppDelegate::kLiveStopNotification), 1u);
}

TEST(LivePlayer, PlaybackGoesOnAfterTheTabDisappears) {
    LiveScene s;
    s.open();
    s.live->playButtonClick();
    s.window->setRootViewController(pf::ViewController::create());
    s.advance(1);
    EXPECT_TRUE(s.live->mpController());
    const auto log = pf::Analytics::shared().pageLog();
    EXPECT_EQ(log, (std::vector<std::string>{"begin lumo_iphone_live_in", "end lumo_iphone_live_out"}));
}

} // namespace live_player_test
