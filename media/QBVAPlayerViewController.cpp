/*
 * Plays m_videoUrl full screen: a navigation bar with a back button, a black player view, a
 * play/pause button, a loaded-time progress bar under a transparent-track seek slider, and elapsed
 * and total time labels. viewDidLoad builds the bar, then the views, then the player, since
 * setupPlayer needs the views to exist. The item's status and loaded ranges are observed by
 * property. A ready status enables the button, sizes the slider and starts a one-second time
 * observer. stopObserving undoes every observer and is safe to call twice; the back button and the
 * destructor both call it.
 */
#include "media/QBVAPlayerViewController.h"

#include "media/PlayerView.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioVisualPlayerItem.h"
#include "platform/media/MediaNotifications.h"
#include "platform/media/MediaTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "shell/AppDelegate.h"
#include "widgets/QBNavgationbar.h"

#include <cmath>
#include <cstdio>

QBVAPlayerViewController::~QBVAPlayerViewController() { stopObserving(); }

std::shared_ptr<QBVAPlayerViewController> QBVAPlayerViewController::create() {
    return std::make_shared<QBVAPlayerViewController>(Token{});
}

// Shows minutes within the hour and seconds, and drops hours. For example, 3725 gives 125 / 60 = 2
// minutes and 5 seconds, so "02:05".
std::string QBVAPlayerViewController::convertTime(int64_t seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>((seconds % 3600) / 60),
                  static_cast<int>(seconds % 60));
    return text;
}

void QBVAPlayerViewController::viewDidLoad() {
    loadnavView();
    setupSubViews();
    setupPlayer();
}

void QBVAPlayerViewController::viewWillAppear(bool) {
    if (auto app = AppDelegate::shared()) app->setPlayFinished(false);
}

void QBVAPlayerViewController::viewDidDisappear(bool) {
    // From system 7 on, the status bar goes back to the default style on a tablet and to light
    // content on a phone.
    if (pf::Environment::current().device().systemVersionNumber() >= 7.0)
        pf::Application::shared().setStatusBarStyle(pf::isPad() ? pf::StatusBarStyle::Default
                                                                : pf::StatusBarStyle::LightContent);
    // Nothing else brings the phone back to portrait once this screen is gone.
    if (auto app = AppDelegate::shared()) app->setPlayFinished(true);
    // Dismisses itself only when presented.
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

void QBVAPlayerViewController::loadnavView() {
    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string(kTitle), true, false);
    std::weak_ptr<QBVAPlayerViewController> weak = sharedSelf<QBVAPlayerViewController>();
    // The back button pauses, detaches the player from the view and removes every observer before
    // dismissing, so no callback touches the controls afterwards.
    m_bar->setLeftButtonBlock([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->m_player) self->m_player->pause();
        if (self->m_playerView) self->m_playerView->setPlayer(nullptr);
        self->stopObserving();
        self->dismissViewControllerAnimated(true);
    });
    view()->addSubview(m_bar);
}

void QBVAPlayerViewController::setupSubViews() {
    const bool pad = pf::isPad();
    const double w = pf::Environment::current().device().screenWidth;
    const double barHeight = m_bar->bounds().height();
    const pf::Rect bounds = view()->frame();
    // Fills the width below the bar and leaves 100 points at the bottom for the controls.
    m_playerView = PlayerView::create({0, barHeight, bounds.width(), bounds.height() - 100 - barHeight});
    m_playerView->setBackgroundColor(pf::Color::black());
    view()->addSubview(m_playerView);
    const double playerBottom = m_playerView->frame().y() + m_playerView->frame().height();

    // Centred: on a tablet 1024 / 2 - 25 = 487, and on a phone w / 2 - 25.
    m_stateButton = pf::Button::create(pf::ButtonType::Custom, {pad ? 487 : w / 2 - 25, playerBottom + 20, 50, 30});
    m_stateButton->setTitleColor(pf::Color::rgb(0, 0, 255));
    m_stateButton->addTarget(sharedSelf<QBVAPlayerViewController>(), &QBVAPlayerViewController::stateButtonTouched,
                             pf::ControlEvent::TouchUpInside);
    view()->addSubview(m_stateButton);

    m_videoProgress = pf::ProgressView::create();
    // 35-point margins on both sides: 954 = 1024 - 70 on a tablet, w - 70 on a phone.
    m_videoProgress->setFrame({35, playerBottom + 70, pad ? 954 : w - 70, 2});
    view()->addSubview(m_videoProgress);

    const pf::Rect progress = m_videoProgress->frame();
    // The 31-point slider straddles the 2-point progress bar, starting 15 points above it.
    m_videoSlider = pf::Slider::create({progress.x(), progress.y() - 15, progress.width(), 31});
    // Value changes during a drag are only checked for zero; the real seek happens on touch-up.
    m_videoSlider->addTarget(sharedSelf<QBVAPlayerViewController>(), &QBVAPlayerViewController::videoSlierChangeValue,
                             pf::ControlEvent::ValueChanged);
    m_videoSlider->addTarget(sharedSelf<QBVAPlayerViewController>(),
                             &QBVAPlayerViewController::videoSlierChangeValueEnd, pf::ControlEvent::TouchUpInside);
    view()->addSubview(m_videoSlider);

    const double buttonY = m_stateButton->frame().y();
    m_runtimeLabel = pf::Label::create({30, buttonY, 180, 30});
    view()->addSubview(m_runtimeLabel);
    // 80 points from the right edge: 944 = 1024 - 80 on a tablet.
    m_timeLabel = pf::Label::create({pad ? 944 : w - 80, buttonY, 180, 30});
    view()->addSubview(m_timeLabel);
}

void QBVAPlayerViewController::setupPlayer() {
    m_playerItem = pf::AudioVisualPlayerItem::playerItemWithURL(m_videoUrl);
    std::weak_ptr<QBVAPlayerViewController> weak = sharedSelf<QBVAPlayerViewController>();
    // Held weakly by the item: nothing reaches a screen that is gone.
    const std::shared_ptr<const void> observer(weak.lock(), static_cast<const void*>(this));
    m_playerItem->addObserver(observer, pf::AudioVisualPlayerItem::Property::Status,
                              [weak](pf::AudioVisualPlayerItem&) {
                                  if (auto self = weak.lock()) self->statusChanged();
                              });
    m_playerItem->addObserver(observer, pf::AudioVisualPlayerItem::Property::LoadedTimeRanges,
                              [weak](pf::AudioVisualPlayerItem&) {
                                  if (auto self = weak.lock()) self->loadedRangesChanged();
                              });
    m_player = pf::AudioVisualPlayer::playerWithPlayerItem(m_playerItem);
    m_playerView->setPlayer(m_player);
    // The button stays disabled until the item is ready. The first toggle starts playback at once
    // and keeps m_played in step with the player.
    m_stateButton->setEnabled(false);
    stateButtonTouched();
    pf::NotificationCenter::defaultCenter().addObserver(
        observer, pf::kPlayerItemDidPlayToEndTimeNotification,
        [weak](const pf::Notification&) {
            if (auto self = weak.lock()) self->moviePlayDidEnd();
        },
        m_playerItem.get());
}

void QBVAPlayerViewController::stopObserving() {
    if (m_playerItem) {
        m_playerItem->removeObserver(this, pf::AudioVisualPlayerItem::Property::Status);
        m_playerItem->removeObserver(this, pf::AudioVisualPlayerItem::Property::LoadedTimeRanges);
    }
    // The notification centre is touched only while an environment still exists, since the
    // destructor may run after it is gone.
    if (pf::Environment::exists()) pf::NotificationCenter::defaultCenter().removeObserver(this);
    // Zero means no time observer is set. Resetting it makes a second call, such as from the
    // destructor after the back button, do nothing.
    if (m_player && m_playbackTimeObserver != 0) m_player->removeTimeObserver(m_playbackTimeObserver);
    m_playbackTimeObserver = 0;
}

void QBVAPlayerViewController::statusChanged() {
    // A failure is only logged; the button stays disabled.
    if (m_playerItem->status() == pf::PlayerItemStatus::Failed) {
        pf::devLog("AVPlayerStatusFailed");
        return;
    }
    if (m_playerItem->status() != pf::PlayerItemStatus::ReadyToPlay) return;
    pf::devLog("AVPlayerStatusReadyToPlay");
    m_stateButton->setEnabled(true);
    const pf::MediaTime duration = m_playerItem->duration();
    m_totalTime = convertTime(duration.wholeSeconds());
    // An invalid duration leaves the slider's maximum at 0.
    const double seconds = duration.isValid() ? duration.seconds() : 0;
    m_videoSlider->setMaximumValue(seconds);
    // Transparent tracks let the loaded part below show through.
    m_videoSlider->setMinimumTrackImage(pf::Image::withColor(pf::Color::clear()), pf::ControlState::Normal);
    m_videoSlider->setMaximumTrackImage(pf::Image::withColor(pf::Color::clear()), pf::ControlState::Normal);
    char line[64];
    std::snprintf(line, sizeof line, "movie total duration:%f", seconds);
    pf::devLog(line);
    // A repeated ready status replaces the earlier time observer rather than adding a second one.
    if (m_playbackTimeObserver != 0) m_player->removeTimeObserver(m_playbackTimeObserver);
    std::weak_ptr<QBVAPlayerViewController> weak = sharedSelf<QBVAPlayerViewController>();
    // Every second this moves the slider, writes the elapsed time and repeats the total time.
    m_playbackTimeObserver = m_player->addPeriodicTimeObserverForInterval({1, 1}, [weak](pf::MediaTime time) {
        auto self = weak.lock();
        if (!self) return;
        const int64_t elapsed = time.wholeSeconds();
        self->m_videoSlider->setValue(static_cast<double>(elapsed), true);
        self->m_runtimeLabel->setText(convertTime(elapsed));
        self->m_timeLabel->setText(self->m_totalTime);
    });
}

void QBVAPlayerViewController::loadedRangesChanged() {
    const auto& ranges = m_playerItem->loadedTimeRanges();
    if (ranges.empty()) return;
    // End of the first loaded range. For example, a start of 0 with a duration of 42.5 gives 42.5
    // seconds.
    const double available = ranges.front().start.seconds() + ranges.front().duration.seconds();
    char line[64];
    std::snprintf(line, sizeof line, "Time Interval:%f", available);
    pf::devLog(line);
    const double total = m_playerItem->duration().seconds();
    // A zero or NaN total, or a non-finite end, leaves the bar as it is. Otherwise 42.5 of 170
    // seconds gives 0.25.
    if (!(total > 0) || !std::isfinite(available)) return;
    m_videoProgress->setProgress(available / total, true);
}

void QBVAPlayerViewController::stateButtonTouched() {
    if (!m_player) return; // not built yet
    // Each tap flips m_played and sets the title for the new state.
    if (m_played) {
        m_player->pause();
        m_stateButton->setTitle(kPauseTitle);
    } else {
        m_player->play();
        m_stateButton->setTitle(kPlayTitle);
    }
    m_played = !m_played;
}

void QBVAPlayerViewController::videoSlierChangeValue() {
    if (!m_player) return; // not built yet
    const double value = m_videoSlider->value();
    char line[64];
    std::snprintf(line, sizeof line, "value change:%f", value);
    pf::devLog(line);
    // Only dragging right back to 0 acts at once, restarting from the beginning.
    if (value == 0) {
        m_player->seekToTime(pf::MediaTime::zero());
        m_player->play();
    }
}

void QBVAPlayerViewController::videoSlierChangeValueEnd() {
    if (!m_player) return; // not built yet
    const double value = m_videoSlider->value();
    char line[64];
    std::snprintf(line, sizeof line, "value end:%f", value);
    pf::devLog(line);
    // Seeks to whole seconds, so 12.8 becomes 12, then plays.
    m_player->seekToTime({static_cast<int64_t>(value), 1});
    m_player->play();
    m_stateButton->setTitle(kSeekTitle);
}

void QBVAPlayerViewController::moviePlayDidEnd() {
    pf::devLog("Play end");
    std::weak_ptr<QBVAPlayerViewController> weak = sharedSelf<QBVAPlayerViewController>();
    // Once the seek back to zero completes, whatever its result, the slider resets and the end
    // title is set; play is not called here.
    m_player->seekToTime(pf::MediaTime::zero(), [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->m_videoSlider->setValue(0, true);
        self->m_stateButton->setTitle(kEndTitle);
    });
}
