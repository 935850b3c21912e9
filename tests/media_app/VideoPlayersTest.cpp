#include "data/QBVideo.h"
#include "media/PlayerView.h"
#include "media/QBVAPlayerViewController.h"
#include "media/QBVideoIPadPlayViewController.h"
#include "media/QBVideoPlayerViewController.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioVisualPlayerItem.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "testkit/TestScene.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace video_players_test {

bool logged(const std::string& line) {
    const auto& lines = pf::Log::shared().lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct Scene : tk::TestScene {
    explicit Scene(bool tablet = false) : tk::TestScene({.tablet = tablet}) {
        pf::Application::shared().setDelegate(app);
    }
    // Shown over a page of its own, so that a dismissal too many would show.
    void present(const std::shared_ptr<pf::ViewController>& screen) {
        root()->presentViewController(under, false);
        advance(0.1);
        under->presentViewController(screen, true);
        advance(1);
    }
    std::shared_ptr<AppDelegate> app = AppDelegate::create();
    std::shared_ptr<pf::ViewController> under = pf::ViewController::create();
};

// MARK: Full-screen player

TEST(FullScreenPlayer, PlaysAtTheApplicationFrameAndRestoresTheStatusBarOnceClosed) {
    struct Case {
        bool tablet;
        pf::StatusBarStyle after;
    };
    for (const Case& c : {Case{false, pf::StatusBarStyle::LightContent}, Case{true, pf::StatusBarStyle::Default}}) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        Scene s(c.tablet);
        pf::Application::shared().setStatusBarStyle(c.tablet ? pf::StatusBarStyle::LightContent
                                                             : pf::StatusBarStyle::Default);
        auto player = QBVideoPlayerViewController::initWithContentURL("http://v.example/1.mp4");
        player->setModalTransitionStyle(pf::ModalTransitionStyle::CrossDissolve);
        s.present(player);
        EXPECT_EQ(s.under->presentedViewController(), player);
        EXPECT_EQ(player->moviePlayer()->view()->frame(), pf::Screen::mainScreen().applicationFrame());
        EXPECT_EQ(player->moviePlayer()->movieSourceType(), pf::MovieSourceType::Unknown);
        EXPECT_EQ(player->moviePlayer()->playbackState(), pf::MoviePlaybackState::Playing);
        EXPECT_FALSE(s.app->playFinished());
        EXPECT_TRUE(player->shouldAutorotate());
        ASSERT_TRUE(s.ui.tapMovieDone());
        s.advance(1);
        EXPECT_FALSE(s.under->presentedViewController());
        EXPECT_EQ(s.root()->presentedViewController(), s.under); // the page below stays
        EXPECT_EQ(pf::Application::shared().statusBarStyle(), c.after);
        // Only its presenters let the phone back to portrait.
        EXPECT_FALSE(s.app->playFinished());
    }
}

TEST(FullScreenPlayer, ThePhoneTurnsWhileItPlays) {
    Scene s;
    auto& app = pf::Application::shared();
    app.setDeviceOrientation(pf::Orientation::LandscapeRight);
    EXPECT_EQ(app.statusBarOrientation(), pf::Orientation::Portrait);
    s.present(QBVideoPlayerViewController::initWithContentURL("http://v.example/1.mp4"));
    app.attemptRotationToDeviceOrientation();
    EXPECT_EQ(app.statusBarOrientation(), pf::Orientation::LandscapeRight);
}

// MARK: Layer-based player

struct VAScene : Scene {
    explicit VAScene(bool tablet = false) : Scene(tablet) {
        screen->setVideoUrl("http://v.example/va.mp4");
        present(screen);
    }
    void slideTo(double value, pf::ControlEvents events) {
        screen->videoSlider()->setValue(value);
        screen->videoSlider()->sendActionsForControlEvents(events);
    }
    std::shared_ptr<QBVAPlayerViewController> screen = QBVAPlayerViewController::create();
};

TEST(LayerPlayer, ControlsSitUnderThePlayerOnEachDevice) {
    struct Case {
        bool tablet;
        double w, h;
    };
    for (const Case& c : {Case{false, 320, 568}, Case{true, 1024, 768}}) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        VAScene s(c.tablet);
        const auto& v = *s.screen;
        const double bar = v.bar()->bounds().height();
        EXPECT_EQ(v.bar()->titleLabel()->text(), "视频");
        EXPECT_EQ(v.playerView()->frame(), pf::Rect(0, bar, c.w, c.h - 100 - bar));
        EXPECT_EQ(v.playerView()->player(), v.player());
        const double bottom = c.h - 100;
        EXPECT_EQ(v.stateButton()->frame(), pf::Rect(c.w / 2 - 25, bottom + 20, 50, 30));
        EXPECT_EQ(v.videoProgress()->frame(), pf::Rect(35, bottom + 70, c.w - 70, 2));
        EXPECT_EQ(v.videoSlider()->frame(), pf::Rect(35, bottom + 55, c.w - 70, 31));
        EXPECT_EQ(v.runtimeLabel()->frame(), pf::Rect(30, bottom + 20, 180, 30));
        EXPECT_EQ(v.timeLabel()->frame(), pf::Rect(c.w - 80, bottom + 20, 180, 30));
        EXPECT_EQ(v.player()->currentItem()->url(), "http://v.example/va.mp4");
        EXPECT_FALSE(s.app->playFinished());
    }
}

TEST(LayerPlayer, ReadyEnablesTheButtonAndTheTicksMoveSliderAndTime) {
    struct Case {
        double duration;
        const char* total;
    };
    for (const Case& c : {Case{75 * 60, "15:00"}, Case{61.9, "01:01"}, Case{3599, "59:59"}}) {
        SCOPED_TRACE(c.total);
        VAScene s;
        EXPECT_FALSE(s.screen->stateButton()->isEnabled());
        const bool played = s.screen->played();
        s.ui.tap(s.screen->stateButton());
        EXPECT_EQ(s.screen->played(), played);
        ASSERT_TRUE(s.ui.makePlayerItemReady(c.duration));
        EXPECT_TRUE(s.screen->stateButton()->isEnabled());
        EXPECT_EQ(s.screen->totalTime(), c.total);
        EXPECT_DOUBLE_EQ(s.screen->videoSlider()->maximumValue(), pf::MediaTime::withSeconds(c.duration).seconds());
        s.advance(1.5);
        EXPECT_EQ(s.screen->runtimeLabel()->text(), "00:01");
        EXPECT_EQ(s.screen->timeLabel()->text(), c.total);
        EXPECT_DOUBLE_EQ(s.screen->videoSlider()->value(), 1);
    }
}

TEST(LayerPlayer, LoadedRangesFillTheProgressBar) {
    VAScene s;
    ASSERT_TRUE(s.ui.makePlayerItemReady(200));
    ASSERT_TRUE(s.ui.setPlayerItemLoadedRange(10, 40));
    s.advance(1);
    EXPECT_DOUBLE_EQ(s.screen->videoProgress()->progress(), 0.25);
    EXPECT_TRUE(logged("Time Interval:50.000000"));
}

TEST(LayerPlayer, TheButtonAlternatesAndTheEndLeavesItToPauseNext) {
    VAScene s;
    ASSERT_TRUE(s.ui.makePlayerItemReady(100));
    EXPECT_EQ(s.screen->stateButton()->title(pf::ControlState::Normal), "停止");
    EXPECT_EQ(s.screen->player()->rate(), 1);
    ASSERT_TRUE(s.ui.tap(s.screen->stateButton()));
    EXPECT_EQ(s.screen->stateButton()->title(pf::ControlState::Normal), "开始");
    EXPECT_EQ(s.screen->player()->rate(), 0);
    ASSERT_TRUE(s.ui.tap(s.screen->stateButton()));
    EXPECT_EQ(s.screen->stateButton()->title(pf::ControlState::Normal), "停止");
    s.advance(3);
    s.screen->playerItem()->playToEnd();
    s.advance(0.5);
    EXPECT_TRUE(logged("Play end"));
    EXPECT_EQ(s.screen->stateButton()->title(pf::ControlState::Normal), "Play");
    EXPECT_DOUBLE_EQ(s.screen->videoSlider()->value(), 0);
    EXPECT_DOUBLE_EQ(s.screen->player()->currentTime().seconds(), 0);
    EXPECT_TRUE(s.screen->played());
    ASSERT_TRUE(s.ui.tap(s.screen->stateButton()));
    EXPECT_EQ(s.screen->stateButton()->title(pf::ControlState::Normal), "开始");
}

TEST(LayerPlayer, TheSliderSeeksToWholeSecondsOnReleaseAndToTheStartAtZero) {
    VAScene s;
    ASSERT_TRUE(s.ui.makePlayerItemReady(100));
    s.screen->stateButtonTouched(); // paused
    s.slideTo(42.7, pf::ControlEvent::ValueChanged | pf::ControlEvent::TouchUpInside);
    s.advance(0.1);
    EXPECT_NEAR(s.screen->player()->currentTime().seconds(), 42.1, 0.01);
    EXPECT_EQ(s.screen->player()->rate(), 1);
    EXPECT_EQ(s.screen->stateButton()->title(pf::ControlState::Normal), "Stop");
    s.screen->stateButtonTouched(); // paused again
    s.slideTo(0, pf::ControlEvent::ValueChanged);
    s.advance(0.1);
    EXPECT_EQ(s.screen->player()->rate(), 1);
    EXPECT_LT(s.screen->player()->currentTime().seconds(), 0.2);
}

TEST(LayerPlayer, TheLeftButtonStopsEverythingAndLeaves) {
    VAScene s;
    ASSERT_TRUE(s.ui.makePlayerItemReady(100));
    auto item = s.screen->playerItem();
    auto player = s.screen->player();
    s.screen->bar()->leftButtonClick();
    s.advance(1);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(player->timeObserverCount(), 0u);
    EXPECT_FALSE(s.screen->playerView()->player());
    EXPECT_FALSE(s.under->presentedViewController());
    EXPECT_TRUE(s.app->playFinished()); // the phone may go back to portrait
    const std::string before = s.screen->timeLabel()->text();
    item->setLoadedTimeRange(0, 50);
    item->playToEnd();
    s.advance(2);
    EXPECT_EQ(s.screen->timeLabel()->text(), before);
    EXPECT_DOUBLE_EQ(s.screen->videoProgress()->progress(), 0);
}

TEST(LayerPlayer, NothingReachesAScreenThatIsGone) {
    VAScene s;
    auto item = s.screen->playerItem();
    s.root()->dismissViewControllerAnimated(false);
    s.advance(1);
    std::weak_ptr<QBVAPlayerViewController> gone = s.screen;
    s.screen.reset();
    s.under.reset();
    s.advance(1);
    // Nothing the item holds keeps the screen: it is freed.
    ASSERT_TRUE(gone.expired());
    // Under the sanitizers a call into the freed screen would fail here.
    item->becomeReady(30);
    item->setLoadedTimeRange(0, 10);
    item->playToEnd();
    s.advance(2);
    EXPECT_EQ(item->status(), pf::PlayerItemStatus::ReadyToPlay);
    EXPECT_EQ(item->loadedTimeRanges().size(), 1u);
    // Nothing was presented again.
    EXPECT_EQ(s.root()->presentedViewController(), nullptr);
}

// MARK: Tablet player

struct PadScene : Scene {
    PadScene() : Scene(true) {
        QBVideo video;
        video.videoUrl = "http://v.example/pad.mp4";
        video.videoTitle = "霸王别姬";
        screen->setToPlayVideo(video);
    }
    std::string timeText() const { return screen->timeLabel()->text(); }
    std::shared_ptr<QBVideoIPadPlayViewController> screen = QBVideoIPadPlayViewController::create();
};

TEST(TabletPlayer, ControlsSitAtTheirFrames) {
    PadScene s;
    s.present(s.screen);
    const auto& v = *s.screen;
    EXPECT_EQ(v.titleView()->frame(), pf::Rect(20, 30, 984, 56));
    EXPECT_EQ(v.backBtn()->frame(), pf::Rect(0, -2.5, 61, 61));
    EXPECT_EQ(v.titleLabel()->frame(), pf::Rect(61, 17, 878, 22));
    EXPECT_EQ(v.titleLabel()->text(), "霸王别姬");
    EXPECT_EQ(v.playButton()->frame(), pf::Rect(479, 680, 66, 66));
    EXPECT_EQ(v.videoSlider()->frame(), pf::Rect(38.5, 623, 947, 20));
    EXPECT_EQ(v.timeLabel()->frame(), pf::Rect(781, 648, 200, 15));
    EXPECT_EQ(v.tapControl()->frame(), pf::Rect(0, 0, 1024, 768));
    EXPECT_NE(s.ui.findImage("ipad_video_pause"), nullptr);
    EXPECT_NE(s.ui.findImage("ipad_nav_back"), nullptr);
    const auto& player = *v.moviePlayer();
    EXPECT_EQ(player.contentURL(), "http://v.example/pad.mp4");
    EXPECT_EQ(player.controlStyle(), pf::MovieControlStyle::None);
    EXPECT_EQ(player.movieSourceType(), pf::MovieSourceType::File);
    EXPECT_EQ(player.view()->frame(), pf::Screen::mainScreen().applicationFrame());
    EXPECT_EQ(v.modalTransitionStyle(), pf::ModalTransitionStyle::CrossDissolve);
}

TEST(TabletPlayer, WaitsForPlaybackThenShowsTheTimeEachSecond) {
    PadScene s;
    s.advance(0.5);
    EXPECT_TRUE(s.screen->isWaiting()); // nothing plays before it is shown
    s.present(s.screen);
    ASSERT_TRUE(s.ui.setMoviePlaybackState(pf::MoviePlaybackState::Paused));
    s.advance(0.05);
    // Played at once by the screen: the loading view went at the first poll after that.
    EXPECT_TRUE(logged("开始播放"));
    EXPECT_TRUE(s.screen->loadingView()->isHidden());
    EXPECT_FALSE(s.screen->isWaiting());
    EXPECT_TRUE(s.screen->isShowingTime());
}

TEST(TabletPlayer, TheLoadingViewStaysUntilThePlayerPlays) {
    PadScene s;
    s.root()->presentViewController(s.screen, false);
    ASSERT_TRUE(s.ui.setMoviePlaybackState(pf::MoviePlaybackState::Stopped));
    s.advance(0.5);
    EXPECT_TRUE(s.screen->isWaiting());
    EXPECT_FALSE(s.screen->loadingView()->isHidden());
    const auto& shown = s.screen->view()->subviews();
    const auto below = std::find(shown.begin(), shown.end(), s.screen->loadingView());
    ASSERT_NE(below, shown.end());
    EXPECT_EQ(*(below + 1), s.screen->titleView());
    ASSERT_TRUE(s.ui.setMoviePlaybackState(pf::MoviePlaybackState::Playing));
    s.advance(0.011);
    EXPECT_TRUE(s.screen->loadingView()->isHidden());
    EXPECT_TRUE(s.screen->isShowingTime());
}

TEST(TabletPlayer, TheTimeTextCountsAndTheDurationArrivesLater) {
    PadScene s;
    s.present(s.screen);
    EXPECT_EQ(s.timeText(), "00:00:00 / 00:00:00");
    s.advance(1.5);
    EXPECT_EQ(s.timeText().substr(s.timeText().size() - 11), " / 00:00:00");
    const std::string first = s.timeText();
    s.advance(1);
    EXPECT_NE(s.timeText(), first);
    ASSERT_TRUE(s.ui.setMovieDuration(3725));
    EXPECT_EQ(s.timeText(), "00:00:00 / 01:02:05");
    EXPECT_DOUBLE_EQ(s.screen->videoSlider()->maximumValue(), 3725);
    s.screen->moviePlayer()->pause();
    s.screen->moviePlayer()->setCurrentPlaybackTime(3700.9);
    s.advance(1);
    EXPECT_EQ(s.timeText(), "01:01:40 / 01:02:05");
    s.advance(1);
    EXPECT_DOUBLE_EQ(s.screen->videoSlider()->value(), 3700.9);
}

TEST(TabletPlayer, DraggingTheSliderHoldsTheTimeUntilRelease) {
    PadScene s;
    s.present(s.screen);
    ASSERT_TRUE(s.ui.setMovieDuration(600));
    s.advance(1.2);
    s.screen->videoSlider()->sendActionsForControlEvents(pf::ControlEvent::TouchDown);
    const std::string held = s.timeText();
    s.advance(3);
    EXPECT_EQ(s.timeText(), held);
    s.screen->videoSlider()->setValue(100);
    s.screen->videoSlider()->sendActionsForControlEvents(pf::ControlEvent::TouchUpInside);
    EXPECT_NEAR(s.screen->moviePlayer()->currentPlaybackTime(), 100, 0.01);
    s.advance(1.05);
    EXPECT_EQ(s.timeText(), "00:01:41 / 00:10:00");
}

TEST(TabletPlayer, ThePlayButtonPausesFirst) {
    PadScene s;
    s.present(s.screen);
    const auto& button = *s.screen->playButton();
    const auto& player = *s.screen->moviePlayer();
    ASSERT_TRUE(s.ui.tap(s.screen->playButton()));
    EXPECT_EQ(button.image(pf::ControlState::Normal)->name(), "ipad_video_play");
    EXPECT_EQ(player.playbackState(), pf::MoviePlaybackState::Paused);
    ASSERT_TRUE(s.ui.tap(s.screen->playButton()));
    EXPECT_EQ(button.image(pf::ControlState::Normal)->name(), "ipad_video_pause");
    EXPECT_EQ(player.playbackState(), pf::MoviePlaybackState::Playing);
}

TEST(TabletPlayer, TwoTapsHideAndShowTheControls) {
    PadScene s;
    s.present(s.screen);
    auto& app = pf::Application::shared();
    const auto& v = *s.screen;
    for (bool hidden : {true, false}) {
        ASSERT_TRUE(s.ui.tap(s.screen->tapControl()));
        s.advance(0.5);
        EXPECT_EQ(v.isWidgetHidden(), hidden);
        EXPECT_EQ(app.isStatusBarHidden(), hidden);
        for (const pf::View* control :
             {static_cast<const pf::View*>(v.titleView().get()), static_cast<const pf::View*>(v.playButton().get()),
              static_cast<const pf::View*>(v.videoSlider().get()), static_cast<const pf::View*>(v.timeLabel().get())})
            EXPECT_EQ(control->alpha(), hidden ? 0 : 1);
    }
}

TEST(TabletPlayer, BackStopsTheTimersAndTheDisappearingStopsThePlayer) {
    PadScene s;
    s.present(s.screen);
    s.advance(0.5);
    ASSERT_TRUE(s.screen->isShowingTime());
    pf::Application::shared().setStatusBarHidden(true);
    ASSERT_TRUE(s.ui.tap(s.screen->backBtn()));
    EXPECT_FALSE(s.screen->isShowingTime());
    EXPECT_FALSE(s.screen->isWaiting());
    s.advance(1);
    EXPECT_FALSE(s.under->presentedViewController());
    EXPECT_EQ(s.root()->presentedViewController(), s.under);
    EXPECT_EQ(s.screen->moviePlayer()->playbackState(), pf::MoviePlaybackState::Stopped);
    EXPECT_FALSE(pf::Application::shared().isStatusBarHidden());
    EXPECT_EQ(pf::Application::shared().statusBarStyle(), pf::StatusBarStyle::LightContent);
}

TEST(VideoPlayers, ActionsBeforeTheViewIsBuiltChangeNothing) {
    Scene s(true);
    auto va = QBVAPlayerViewController::create();
    va->stateButtonTouched();
    va->videoSlierChangeValue();
    va->videoSlierChangeValueEnd();
    EXPECT_FALSE(va->played());
    auto pad = QBVideoIPadPlayViewController::create();
    pad->playButtonClick();
    pad->tapInView();
    pad->videoSliderTouchDown();
    pad->videoSliderTouchUpInside();
    EXPECT_FALSE(pad->isWidgetHidden());
    EXPECT_EQ(pad->moviePlayer()->playbackState(), pf::MoviePlaybackState::Stopped);
}

} // namespace video_players_test
