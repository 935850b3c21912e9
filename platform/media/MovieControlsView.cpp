/*
 * Builds the movie player's overlay of two translucent bars: Done, play/pause, elapsed and
 * remaining times and a scrubber, or a live label in place of the times. The buttons and scrubber
 * call the Actions given at creation, and each use shows the bars again. A tap elsewhere on the
 * view toggles the bars, and a repeating timer hides them while playing. layoutBars rebuilds the
 * bars' contents for the style and size; update takes the player's state and touches labels and
 * pictures only when what they show changes.
 */
#include "platform/media/MovieControlsView.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace pf {

namespace {

constexpr double kMovieBarAlpha = 0.6;
constexpr double kMovieTopBarHeight = 44;
constexpr double kMovieBottomBarHeight = 50;
constexpr double kMovieEmbeddedBarHeight = 36;
constexpr double kMovieButtonSide = 36;
constexpr double kMovieTimeWidth = 48;
constexpr const char* kMovieDoneTitle = "完成";
constexpr const char* kMovieLiveTitle = "直播";

// The play triangle or the pause bars, white on clear, drawn at the screen's scale.
ImagePtr movieButtonPicture(bool play) {
    const double scale = Screen::mainScreen().scale();
    // 18 points square, so 36 pixels at scale 2, starting fully clear.
    const int side = static_cast<int>(std::lround(18 * scale));
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side) * 4, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Pixel centres in unit coordinates.
            const double u = (x + 0.5) / side;
            const double v = (y + 0.5) / side;
            // The triangle spans u 0.15 to 0.9 and narrows to its tip: at u 0.4 it covers v 0.2 to
            // 0.8. The pause sign is two columns, u 0.15–0.4 and 0.6–0.85.
            const bool inside = play ? (u >= 0.15 && u <= 0.9 && std::fabs(v - 0.5) <= (0.9 - u) * 0.6)
                                     : (v >= 0.1 && v <= 0.9 && ((u >= 0.15 && u <= 0.4) || (u >= 0.6 && u <= 0.85)));
            if (!inside) continue;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4];
            // Opaque white.
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    // Made at the screen's scale so it shows at 18 points.
    return std::make_shared<Image>(side, side, scale, std::move(pixels), play ? "movie play" : "movie pause",
                                   std::string());
}

// "1:05", "12:00", "1:02:03".
std::string movieClock(int seconds) {
    char text[32];
    // Minutes wrap at 60 only in the hour form; below an hour they are not padded.
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    }
    return text;
}

std::shared_ptr<Label> movieTimeLabel(TextAlignment alignment) {
    auto label = Label::create({0, 0, kMovieTimeWidth, 20});
    label->setFont(Font::systemFont(12));
    label->setTextColor(Color::whiteColor());
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<View> movieBar() {
    auto bar = View::create();
    bar->setBackgroundColor(Color::rgb(0, 0, 0, kMovieBarAlpha));
    return bar;
}

} // namespace

MovieControlsView::~MovieControlsView() {
    if (m_hideTimer) m_hideTimer->invalidate();
}

std::shared_ptr<MovieControlsView> MovieControlsView::create(const Rect& frame, Actions actions) {
    auto v = std::make_shared<MovieControlsView>(Token{}, frame);
    v->build(std::move(actions));
    return v;
}

void MovieControlsView::build(Actions actions) {
    setName("movieControls");
    setBackgroundColor(Color::clear());
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Weak, so the handlers held by subviews and the timer do not keep the view alive.
    std::weak_ptr<MovieControlsView> weak = sharedSelf<MovieControlsView>();
    // A touch on the view itself, outside its buttons, shows or hides the bars.
    addAction(
        [weak](Control&) {
            if (auto self = weak.lock()) self->toggleBars();
        },
        ControlEvent::TouchUpInside);

    m_topBar = movieBar();
    m_bottomBar = movieBar();
    m_done = Button::create(ButtonType::Custom, {0, 0, 56, 30});
    m_done->setName("movieDone");
    m_done->setTitle(kMovieDoneTitle);
    m_done->setTitleColor(Color::whiteColor());
    m_done->titleLabel()->setFont(Font::boldSystemFont(15));
    m_playPause = Button::create(ButtonType::Custom, {0, 0, kMovieButtonSide, kMovieButtonSide});
    m_playPause->setName("moviePlayPause");
    m_scrubber = Slider::create({0, 0, 100, 24});
    m_scrubber->setName("movieScrubber");
    m_scrubber->setContinuous(false);
    m_scrubber->setMaximumTrackTintColor(Color::white(1, 0.35));
    m_elapsed = movieTimeLabel(TextAlignment::Right);
    m_remaining = movieTimeLabel(TextAlignment::Left);
    m_live = Label::create({0, 0, 60, 20});
    m_live->setText(kMovieLiveTitle);
    m_live->setFont(Font::boldSystemFont(14));
    m_live->setTextColor(Color::whiteColor());
    m_live->setTextAlignment(TextAlignment::Center);
    m_live->setHidden(true);

    // Wraps each control's handler: it does nothing once the view is gone, and otherwise shows the
    // bars again, pushing the hide back, before acting.
    auto act = [weak](auto pick) {
        return [weak, pick](Control& sender) {
            auto self = weak.lock();
            if (!self) return;
            self->showBars();
            pick(*self, sender);
        };
    };
    // Shared by the three handlers; an action left empty is skipped.
    auto actionsHeld = std::make_shared<Actions>(std::move(actions));
    m_done->addAction(act([actionsHeld](MovieControlsView&, Control&) {
                          if (actionsHeld->done) actionsHeld->done();
                      }),
                      ControlEvent::TouchUpInside);
    m_playPause->addAction(act([actionsHeld](MovieControlsView&, Control&) {
                               if (actionsHeld->playPause) actionsHeld->playPause();
                           }),
                           ControlEvent::TouchUpInside);
    m_scrubber->addAction(act([actionsHeld](MovieControlsView&, Control& sender) {
                              if (actionsHeld->scrub) actionsHeld->scrub(static_cast<Slider&>(sender).value());
                          }),
                          ControlEvent::ValueChanged);

    addSubview(m_topBar);
    addSubview(m_bottomBar);
    // Repeats every kHideAfter; showBars moves its next fire date, so bars hide kHideAfter after
    // the last use, and only while playing.
    m_hideTimer = Environment::current().runLoop().scheduleTimer(kHideAfter, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->hideBarsIfPlaying();
    });
    // Gives the controls their first state: paused, not live, at 0 of 0.
    update(false, 0, 0, false);
}

// None hides the whole overlay; every style change lays the bars out again.
void MovieControlsView::setStyle(MovieControlStyle style) {
    if (style == m_style) return;
    m_style = style;
    setHidden(style == MovieControlStyle::None);
    layoutBars();
}

// Lays out again only when the size changes; m_topBar is null until build, so an earlier frame
// skips layout.
void MovieControlsView::setFrame(const Rect& frame) {
    const Size before = bounds().size;
    Control::setFrame(frame);
    if (m_topBar && bounds().size != before) layoutBars();
}

void MovieControlsView::setBounds(const Rect& b) {
    const Size before = bounds().size;
    Control::setBounds(b);
    if (m_topBar && bounds().size != before) layoutBars();
}

// Empties both bars and adds every control back into the bar the style calls for, so a style
// change moves them between bars.
void MovieControlsView::layoutBars() {
    for (auto* bar : {m_topBar.get(), m_bottomBar.get()}) {
        // Iterates over a copy, since removing a subview changes the list.
        for (auto& sub : std::vector<std::shared_ptr<View>>(bar->subviews())) sub->removeFromSuperview();
    }
    const double w = bounds().width();
    const double h = bounds().height();
    const bool full = m_style == MovieControlStyle::Fullscreen;
    const double barHeight = full ? kMovieTopBarHeight : kMovieEmbeddedBarHeight;
    // The row of times and scrubber: in the top bar full screen, after play/pause embedded.
    View& row = full ? *m_topBar : *m_bottomBar;
    // Where the time row starts, after Done or after play/pause.
    double x = 6;
    // Full screen: a 44-point top bar holds Done and the row, and a 50-point bottom bar holds only
    // the centred play/pause.
    if (full) {
        m_topBar->setFrame({0, 0, w, kMovieTopBarHeight});
        m_bottomBar->setFrame({0, h - kMovieBottomBarHeight, w, kMovieBottomBarHeight});
        m_done->setFrame({x, (barHeight - 30) / 2, 56, 30});
        row.addSubview(m_done);
        x += 56 + 4;
        m_playPause->setFrame({(w - kMovieButtonSide) / 2, (kMovieBottomBarHeight - kMovieButtonSide) / 2,
                               kMovieButtonSide, kMovieButtonSide});
        m_playPause->setAutoresizingMask(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin);
        m_bottomBar->addSubview(m_playPause);
    } else {
        // Embedded: the top bar has no height and stays hidden; the 36-point bottom bar holds
        // everything.
        m_topBar->setFrame({0, 0, w, 0});
        m_bottomBar->setFrame({0, h - barHeight, w, barHeight});
        m_playPause->setFrame({2, 0, kMovieButtonSide, kMovieButtonSide});
        m_playPause->setAutoresizingMask(Autoresizing::None);
        m_bottomBar->addSubview(m_playPause);
        x = 2 + kMovieButtonSide;
    }
    // Visibility follows m_barsShown, with the top bar always hidden when embedded.
    m_topBar->setHidden(!full || !m_barsShown);
    m_bottomBar->setHidden(!m_barsShown);
    m_topBar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    m_bottomBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    const double rowRight = w - 6;
    m_elapsed->setFrame({x, (barHeight - 20) / 2, kMovieTimeWidth, 20});
    m_remaining->setFrame({rowRight - kMovieTimeWidth, (barHeight - 20) / 2, kMovieTimeWidth, 20});
    m_remaining->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    const double scrubX = x + kMovieTimeWidth + 6;
    // At width 320 embedded, x is 38: elapsed 38–86, scrubber 92 wide 168, remaining 266–314. The
    // max keeps a narrow view from a negative width.
    m_scrubber->setFrame({scrubX, (barHeight - 24) / 2, std::max(0.0, rowRight - kMovieTimeWidth - 6 - scrubX), 24});
    m_scrubber->setAutoresizingMask(Autoresizing::FlexibleWidth);
    // The live label covers the whole row where the times would be.
    m_live->setFrame({x, (barHeight - 20) / 2, std::max(0.0, rowRight - x), 20});
    m_live->setAutoresizingMask(Autoresizing::FlexibleWidth);
    for (const auto& v : std::vector<std::shared_ptr<View>>{m_elapsed, m_scrubber, m_remaining, m_live}) {
        row.addSubview(v);
    }
}

// m_playing is kept even when live, for the timer's hiding; the shown values are cached so the
// frequent calls change views only when needed.
void MovieControlsView::update(bool playing, double time, double duration, bool live) {
    m_playing = playing;
    if (playing != m_shownPlaying) {
        m_shownPlaying = playing;
        // Shows the action the button takes: play while paused.
        m_playPause->setImage(movieButtonPicture(!playing));
        m_playPause->setAccessibilityLabel(playing ? "暂停" : "播放");
    }
    if (live != m_shownLive) {
        m_shownLive = live;
        m_live->setHidden(!live);
        for (auto* v : {static_cast<View*>(m_elapsed.get()), static_cast<View*>(m_remaining.get()),
                        static_cast<View*>(m_scrubber.get())}) {
            v->setHidden(live);
        }
    }
    if (live) return;
    // Elapsed is cut down and the total rounded up: 12.7 of 59.2 shows 0:12 and -0:48.
    const int whole = static_cast<int>(std::max(0.0, time));
    const int total = static_cast<int>(std::ceil(std::max(0.0, duration)));
    // A negative duration becomes a maximum of 0.
    if (m_scrubber->maximumValue() != duration) m_scrubber->setMaximumValue(std::max(0.0, duration));
    // Left alone while the user drags, so the thumb does not jump under the finger.
    if (!m_scrubber->isTracking()) m_scrubber->setValue(time);
    // Labels change only when the whole second or the total changes.
    if (whole == m_shownTime && total == m_shownDuration) return;
    m_shownTime = whole;
    m_shownDuration = total;
    m_elapsed->setText(movieClock(whole));
    m_remaining->setText("-" + movieClock(std::max(0, total - whole)));
}

void MovieControlsView::showBars() {
    m_barsShown = true;
    m_topBar->setHidden(m_style != MovieControlStyle::Fullscreen);
    m_bottomBar->setHidden(false);
    m_hideTimer->setFireDate(Environment::current().now() + kHideAfter);
}

// A tap hides the bars while paused too, unlike the timer.
void MovieControlsView::toggleBars() {
    if (!m_barsShown) return showBars();
    m_barsShown = false;
    m_topBar->setHidden(true);
    m_bottomBar->setHidden(true);
}

void MovieControlsView::hideBarsIfPlaying() {
    // The timer's hiding applies only while playing, so paused controls stay up.
    if (!m_playing || !m_barsShown) return;
    m_barsShown = false;
    m_topBar->setHidden(true);
    m_bottomBar->setHidden(true);
}

} // namespace pf
