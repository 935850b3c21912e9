#pragma once
// The full-screen tablet player of one video, with its own controls over the picture: a
// title band with a back button, a play and pause button, a position slider and the elapsed
// and total time. No screen opens it yet: a caller makes it, sets toPlayVideo and presents it.
#include "data/QBVideo.h"
#include "platform/Forward.h"
#include "platform/media/MoviePlayerViewController.h"

#include <memory>
#include <string>

namespace pf {
class Slider;
} // namespace pf
class QBLoadingView;

class QBVideoIPadPlayViewController : public pf::MoviePlayerViewController {
public:
    static constexpr const char* kPausePicture = "ipad_video_pause";
    static constexpr const char* kPlayPicture = "ipad_video_play";
    static constexpr const char* kBackPicture = "ipad_nav_back";
    static constexpr const char* kThumbPicture = "ipad_video_slider_thumb.png";
    static constexpr const char* kMaxTrackPicture = "ipad_video_slider_max.png";
    static constexpr const char* kMinTrackPicture = "ipad_video_slider_min.png";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kNoDuration = "00:00:00";
    static constexpr double kWaitInterval = 0.01;
    static constexpr double kTimeInterval = 1;
    static constexpr double kSliderDuration = 0.7;
    static constexpr double kFadeDuration = 0.5;

    QBVideoIPadPlayViewController(Token token, const std::string& url) : pf::MoviePlayerViewController(token, url) {}
    ~QBVideoIPadPlayViewController() override;
    // Observes the duration, starts waiting for playback; the video is set afterwards.
    static std::shared_ptr<QBVideoIPadPlayViewController> create();

    const QBVideo& toPlayVideo() const { return m_toPlayVideo; }
    void setToPlayVideo(QBVideo video) { m_toPlayVideo = std::move(video); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return false; }

    void tapInView();
    void backButtonClick();
    void playButtonClick();
    void videoSliderTouchDown();
    void videoSliderTouchUpInside();

    const std::shared_ptr<pf::View>& titleView() const { return m_titleView; }
    const std::shared_ptr<pf::Button>& backBtn() const { return m_backBtn; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Button>& playButton() const { return m_playButton; }
    const std::shared_ptr<pf::Slider>& videoSlider() const { return m_videoSlider; }
    const std::shared_ptr<pf::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<pf::Control>& tapControl() const { return m_tapControl; }
    const std::string& videoDuration() const { return m_videoDuration; }
    bool isWidgetHidden() const { return m_isWidgetHidden; }
    bool isWaiting() const { return m_monitorMoviePlayTimer != nullptr; }
    bool isShowingTime() const { return m_playingTimer != nullptr; }

private:
    void loadSubViews();
    void showLoadingView();
    void setupMovie(pf::MoviePlayerController& player);
    void monitorMoviePlay();
    void playingTimeDurationShow();
    void getVideoDuration();
    void startPlayingTimer();
    void stopTimer(std::shared_ptr<pf::Timer>& timer);

    QBVideo m_toPlayVideo;
    std::shared_ptr<pf::Control> m_tapControl;
    std::shared_ptr<pf::View> m_titleView;
    std::shared_ptr<pf::Button> m_backBtn;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Button> m_playButton;
    std::shared_ptr<pf::Slider> m_videoSlider;
    std::shared_ptr<pf::Label> m_timeLabel;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::string m_videoDuration = kNoDuration;
    bool m_isWidgetHidden = false;
    std::shared_ptr<pf::Timer> m_monitorMoviePlayTimer;
    std::shared_ptr<pf::Timer> m_playingTimer;
};
