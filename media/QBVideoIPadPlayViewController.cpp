#include "media/QBVideoIPadPlayViewController.h"

#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaNotifications.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "widgets/QBLoadingView.h"

#include <cstdio>

QBVideoIPadPlayViewController::~QBVideoIPadPlayViewController() {
    if (m_monitorMoviePlayTimer) m_monitorMoviePlayTimer->invalidate();
    if (m_playingTimer) m_playingTimer->invalidate();
    if (pf::Environment::exists()) pf::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QBVideoIPadPlayViewController> QBVideoIPadPlayViewController::create() {
    auto c = pf::MoviePlayerViewController::make<QBVideoIPadPlayViewController>("");
    std::weak_ptr<QBVideoIPadPlayViewController> weak = c;
    pf::NotificationCenter::defaultCenter().addObserver(
        std::shared_ptr<const void>(c, static_cast<const void*>(c.get())), pf::kMovieDurationAvailableNotification,
        [weak](const pf::Notification&) {
            if (auto self = weak.lock()) self->getVideoDuration();
        });
    c->m_monitorMoviePlayTimer =
        pf::Environment::current().runLoop().scheduleTimer(kWaitInterval, true, [weak](pf::Timer&) {
            if (auto self = weak.lock()) self->monitorMoviePlay();
        });
    return c;
}

void QBVideoIPadPlayViewController::viewDidLoad() {
    pf::MoviePlayerViewController::viewDidLoad();
    loadSubViews();
    showLoadingView();
    setupMovie(*moviePlayer());
    setModalTransitionStyle(pf::ModalTransitionStyle::CrossDissolve);
    moviePlayer()->play();
}

void QBVideoIPadPlayViewController::setupMovie(pf::MoviePlayerController& player) {
    player.setControlStyle(pf::MovieControlStyle::None);
    player.view()->setFrame(pf::Screen::mainScreen().applicationFrame());
    player.setMovieSourceType(pf::MovieSourceType::File);
    player.setContentURL(m_toPlayVideo.videoUrl);
}

void QBVideoIPadPlayViewController::loadSubViews() {
    auto self = sharedSelf<QBVideoIPadPlayViewController>();
    auto root = view();

    m_tapControl = pf::Control::create({0, 0, 1024, 768});
    m_tapControl->addTarget(self, &QBVideoIPadPlayViewController::tapInView, pf::ControlEvent::TouchUpInside);
    root->addSubview(m_tapControl);

    m_titleView = pf::View::create({20, 30, 984, 56});
    m_titleView->setBackgroundColor(pf::Color::rgb(0, 0, 0, 0.3));
    m_titleView->layer().setCornerRadius(3);
    root->addSubview(m_titleView);

    m_backBtn = pf::Button::create(pf::ButtonType::Custom, {0, -2.5, 61, 61});
    m_backBtn->setImage(pf::Image::named(kBackPicture));
    m_backBtn->addTarget(self, &QBVideoIPadPlayViewController::backButtonClick, pf::ControlEvent::TouchUpInside);
    m_titleView->addSubview(m_backBtn);

    m_titleLabel = pf::Label::create({61, 17, 878, 22});
    m_titleLabel->setFont(pf::Font::systemFont(22));
    m_titleLabel->setTextColor(pf::Color::whiteColor());
    m_titleLabel->setBackgroundColor(pf::Color::clear());
    m_titleLabel->setText(m_toPlayVideo.videoTitle);
    m_titleView->addSubview(m_titleLabel);

    m_playButton = pf::Button::create(pf::ButtonType::Custom, {479, 680, 66, 66});
    m_playButton->setImage(pf::Image::named(kPausePicture));
    m_playButton->setSelected(false);
    m_playButton->addTarget(self, &QBVideoIPadPlayViewController::playButtonClick, pf::ControlEvent::TouchUpInside);
    root->addSubview(m_playButton);

    m_videoSlider = pf::Slider::create({38.5, 623, 947, 20});
    m_videoSlider->setThumbImage(pf::Image::named(kThumbPicture), pf::ControlState::Normal);
    m_videoSlider->setThumbImage(pf::Image::named(kThumbPicture), pf::ControlState::Highlighted);
    m_videoSlider->setMaximumTrackImage(pf::Image::named(kMaxTrackPicture), pf::ControlState::Normal);
    if (auto min = pf::Image::named(kMinTrackPicture))
        m_videoSlider->setMinimumTrackImage(min->resizable({0, 10, 0, 0}), pf::ControlState::Normal);
    m_videoSlider->addTarget(self, &QBVideoIPadPlayViewController::videoSliderTouchDown, pf::ControlEvent::TouchDown);
    m_videoSlider->addTarget(self, &QBVideoIPadPlayViewController::videoSliderTouchUpInside,
                             pf::ControlEvent::TouchUpInside);
    root->addSubview(m_videoSlider);

    m_timeLabel = pf::Label::create({781, 648, 200, 15});
    m_timeLabel->setBackgroundColor(pf::Color::clear());
    m_timeLabel->setFont(pf::Font::systemFont(15));
    m_timeLabel->setTextColor(pf::Color::whiteColor());
    m_timeLabel->setTextAlignment(pf::TextAlignment::Right);
    m_timeLabel->setText(std::string(kNoDuration) + " / " + m_videoDuration);
    root->addSubview(m_timeLabel);

    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText);
    m_loadingView->setHidden(true);
}

void QBVideoIPadPlayViewController::showLoadingView() {
    view()->insertSubviewBelow(m_loadingView, m_titleView.get());
    m_loadingView->setHidden(false);
}

void QBVideoIPadPlayViewController::viewWillDisappear(bool animated) {
    pf::MoviePlayerViewController::viewWillDisappear(animated);
    if (pf::Environment::current().device().systemVersionNumber() >= 7.0) {
        pf::Application::shared().setStatusBarHidden(false);
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    }
    moviePlayer()->stop();
}

// MARK: Timers

void QBVideoIPadPlayViewController::stopTimer(std::shared_ptr<pf::Timer>& timer) {
    if (timer) timer->invalidate();
    timer.reset();
}

void QBVideoIPadPlayViewController::monitorMoviePlay() {
    if (moviePlayer()->playbackState() != pf::MoviePlaybackState::Playing) return;
    pf::devLog("开始播放");
    stopTimer(m_monitorMoviePlayTimer);
    startPlayingTimer();
    if (m_loadingView) m_loadingView->setHidden(true);
}

void QBVideoIPadPlayViewController::startPlayingTimer() {
    stopTimer(m_playingTimer);
    std::weak_ptr<QBVideoIPadPlayViewController> weak = sharedSelf<QBVideoIPadPlayViewController>();
    m_playingTimer = pf::Environment::current().runLoop().scheduleTimer(kTimeInterval, true, [weak](pf::Timer&) {
        if (auto self = weak.lock()) self->playingTimeDurationShow();
    });
}

void QBVideoIPadPlayViewController::playingTimeDurationShow() {
    const double t = moviePlayer()->currentPlaybackTime();
    const int hours = static_cast<int>(t / 3600);
    const int minutes = static_cast<int>((t - hours * 3600) / 60);
    const int seconds = static_cast<int>(t - hours * 3600 - minutes * 60);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d / ", hours, minutes, seconds);
    if (m_timeLabel) m_timeLabel->setText(text + m_videoDuration);
    if (!m_videoSlider) return;
    auto slider = m_videoSlider;
    const bool fromSeven = pf::Environment::current().device().systemVersionNumber() >= 7.0;
    pf::View::animate(kSliderDuration, 0, pf::AnimationOption::CurveLinear,
                      [slider, t, fromSeven] { slider->setValue(t, fromSeven); });
}

void QBVideoIPadPlayViewController::getVideoDuration() {
    const double duration = moviePlayer()->duration();
    if (m_videoSlider) m_videoSlider->setMaximumValue(duration);
    m_videoDuration = QBUtil::getTimeString(duration);
    if (m_timeLabel) m_timeLabel->setText(std::string(kNoDuration) + " / " + m_videoDuration);
}

// MARK: Actions

void QBVideoIPadPlayViewController::playButtonClick() {
    if (!isViewLoaded()) return; // its controls come with the view
    if (m_playButton->isSelected()) {
        m_playButton->setImage(pf::Image::named(kPausePicture));
        moviePlayer()->play();
    } else {
        m_playButton->setImage(pf::Image::named(kPlayPicture));
        moviePlayer()->pause();
    }
    m_playButton->setSelected(!m_playButton->isSelected());
}

void QBVideoIPadPlayViewController::videoSliderTouchDown() {
    if (!isViewLoaded()) return; // its controls come with the view
    stopTimer(m_playingTimer);
    pf::Animator::shared().cancelAnimations(*m_videoSlider);
}

void QBVideoIPadPlayViewController::videoSliderTouchUpInside() {
    if (!isViewLoaded()) return; // its controls come with the view
    moviePlayer()->setCurrentPlaybackTime(m_videoSlider->value());
    startPlayingTimer();
}

void QBVideoIPadPlayViewController::tapInView() {
    if (!isViewLoaded()) return; // its controls come with the view
    m_isWidgetHidden = !m_isWidgetHidden;
    const double alpha = m_isWidgetHidden ? 0 : 1;
    pf::Application::shared().setStatusBarHidden(m_isWidgetHidden, true);
    auto title = m_titleView;
    auto play = m_playButton;
    auto slider = m_videoSlider;
    auto time = m_timeLabel;
    pf::View::animate(kFadeDuration, [=] {
        title->setAlpha(alpha);
        play->setAlpha(alpha);
        slider->setAlpha(alpha);
        time->setAlpha(alpha);
    });
}

void QBVideoIPadPlayViewController::backButtonClick() {
    stopTimer(m_monitorMoviePlayTimer);
    stopTimer(m_playingTimer);
    dismissViewControllerAnimated(true);
}
