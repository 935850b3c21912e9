#pragma once
// A player screen on the layer-based audio-visual player, with its own controls: a start and
// stop button, the loaded part under a position slider, the elapsed and the total time as
// "mm:ss". No screen opens it yet: a caller sets videoUrl and presents it.
#include "platform/Forward.h"
#include "platform/media/AudioVisualPlayer.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace pf {
class ProgressView;
class Slider;
} // namespace pf
class PlayerView;
class QBNavgationbar;

class QBVAPlayerViewController : public pf::ViewController {
public:
    static constexpr const char* kTitle = "视频";
    static constexpr const char* kPauseTitle = "开始";
    static constexpr const char* kPlayTitle = "停止";
    static constexpr const char* kSeekTitle = "Stop";
    static constexpr const char* kEndTitle = "Play";

    explicit QBVAPlayerViewController(Token token) : pf::ViewController(token) {}
    ~QBVAPlayerViewController() override;
    static std::shared_ptr<QBVAPlayerViewController> create();

    const std::string& videoUrl() const { return m_videoUrl; }
    void setVideoUrl(std::string url) { m_videoUrl = std::move(url); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotate() const override { return true; }

    void stateButtonTouched();
    void videoSlierChangeValue();
    void videoSlierChangeValueEnd();

    // Minutes within the hour and seconds, two digits each.
    static std::string convertTime(int64_t seconds);

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const pf::AudioVisualPlayerPtr& player() const { return m_player; }
    const pf::AudioVisualPlayerItemPtr& playerItem() const { return m_playerItem; }
    const std::shared_ptr<PlayerView>& playerView() const { return m_playerView; }
    const std::shared_ptr<pf::Button>& stateButton() const { return m_stateButton; }
    const std::shared_ptr<pf::Label>& runtimeLabel() const { return m_runtimeLabel; }
    const std::shared_ptr<pf::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<pf::Slider>& videoSlider() const { return m_videoSlider; }
    const std::shared_ptr<pf::ProgressView>& videoProgress() const { return m_videoProgress; }
    const std::string& totalTime() const { return m_totalTime; }
    bool played() const { return m_played; }

private:
    void loadnavView();
    void setupSubViews();
    void setupPlayer();
    void statusChanged();
    void loadedRangesChanged();
    void moviePlayDidEnd();
    void stopObserving();

    std::string m_videoUrl;
    std::shared_ptr<QBNavgationbar> m_bar;
    pf::AudioVisualPlayerPtr m_player;
    pf::AudioVisualPlayerItemPtr m_playerItem;
    std::shared_ptr<PlayerView> m_playerView;
    pf::AudioVisualPlayer::TimeObserverToken m_playbackTimeObserver = 0;
    std::shared_ptr<pf::Button> m_stateButton;
    std::shared_ptr<pf::Label> m_runtimeLabel;
    std::shared_ptr<pf::Label> m_timeLabel;
    std::shared_ptr<pf::Slider> m_videoSlider;
    std::shared_ptr<pf::ProgressView> m_videoProgress;
    std::string m_totalTime;
    bool m_played = false;
};
