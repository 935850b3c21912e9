#pragma once
// The movie player's own controls over its picture, by control style. Full screen: a top bar
// with Done, the elapsed time, the scrubber and the time remaining, and a bottom bar with
// play/pause. Embedded: one bottom bar with play/pause, times and scrubber. None: nothing.
// A live stream (no duration) shows "直播" in place of the scrubber and times.
//
// While the movie plays the bars hide a few seconds after the last touch; a tap on the
// picture shows them again (and hides them when shown).
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Control.h"

#include <functional>
#include <memory>

namespace pf {

class Button;
class Label;
class Slider;
class Timer;

class MovieControlsView : public Control {
public:
    // Seconds after the last touch before the bars hide while playing.
    static constexpr double kHideAfter = 4;

    struct Actions {
        std::function<void()> done;
        std::function<void()> playPause;
        std::function<void(double seconds)> scrub;
    };

    explicit MovieControlsView(Token token, const Rect& frame) : Control(token, frame) {}
    ~MovieControlsView() override;
    static std::shared_ptr<MovieControlsView> create(const Rect& frame, Actions actions);

    void setStyle(MovieControlStyle style);
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    // What the bars show; cheap when nothing changed.
    void update(bool playing, double time, double duration, bool live);
    // Shows the bars and starts the wait before they hide again.
    void showBars();
    bool barsShown() const { return m_barsShown; }

private:
    void build(Actions actions);
    void layoutBars();
    void toggleBars();
    void hideBarsIfPlaying();

    MovieControlStyle m_style = MovieControlStyle::None;
    std::shared_ptr<View> m_topBar;
    std::shared_ptr<View> m_bottomBar;
    std::shared_ptr<Button> m_done;
    std::shared_ptr<Button> m_playPause;
    std::shared_ptr<Label> m_elapsed;
    std::shared_ptr<Label> m_remaining;
    std::shared_ptr<Slider> m_scrubber;
    std::shared_ptr<Label> m_live;
    std::shared_ptr<Timer> m_hideTimer;
    bool m_barsShown = true;
    bool m_playing = false;
    bool m_shownPlaying = true; // the picture on play/pause: true once set for "pause"
    int m_shownTime = -1;
    int m_shownDuration = -1;
    bool m_shownLive = false;
};

} // namespace pf
