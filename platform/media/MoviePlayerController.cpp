/*
 * Implements the movie player around a clock-driven time: m_time is the time at clock date
 * m_since, and while playing and not waiting for data the elapsed clock is added on read. play
 * opens a decoder stream that a repeating run-loop timer polls; each tick shows the picture due,
 * reads the duration once, sets the load state, and detects stalls and the end. Every playback
 * state change goes through setPlaybackState, which folds the running time into m_time before
 * switching, updates the controls and posts with the player as sender. Each player made is
 * remembered weakly per environment, so newest can find the latest one alive.
 */
#include "platform/media/MoviePlayerController.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaDecoder.h"
#include "platform/media/MediaNotifications.h"
#include "platform/media/MovieControlsView.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace pf {

namespace {

// Weak entries, so the list never keeps a player alive.
struct MoviePlayers {
    static std::shared_ptr<MoviePlayers> create() { return std::make_shared<MoviePlayers>(); }
    std::vector<std::weak_ptr<MoviePlayerController>> made; // oldest first
};

MoviePlayers& moviePlayers() { return *Environment::current().service<MoviePlayers>(); }

// A time that is no number, or below zero, is the start.
double validTime(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

// How often a playing stream's picture is looked at: above the frame rates of the channel.
constexpr double kMovieStreamTick = 1.0 / 30;
// The key under which postFinish stores the error text in the finish notification's info.
constexpr const char* kMoviePlayerErrorUserInfoKey = "error";

ContentMode movieContentMode(MovieScalingMode mode) {
    switch (mode) {
    case MovieScalingMode::None: return ContentMode::Center;
    case MovieScalingMode::AspectFit: return ContentMode::ScaleFit;
    case MovieScalingMode::AspectFill: return ContentMode::ScaleFill;
    case MovieScalingMode::Fill: return ContentMode::ScaleToFill;
    }
    // Reached only for a value outside the four enumerators; it gives the same content mode as the
    // default AspectFit.
    return ContentMode::ScaleFit;
}

} // namespace

// Creation goes through here rather than the constructor, because the controls' actions need a
// weak pointer to an existing shared player. Capturing it weakly keeps the callbacks held by the
// controls from keeping their own player alive.
std::shared_ptr<MoviePlayerController> MoviePlayerController::initWithContentURL(const std::string& url) {
    auto player = std::make_shared<MoviePlayerController>(Token{}, url);
    std::weak_ptr<MoviePlayerController> weak = player;
    MovieControlsView::Actions actions;
    actions.done = [weak] {
        if (auto p = weak.lock()) p->finishPlayback(MovieFinishReason::UserExited);
    };
    actions.playPause = [weak] {
        auto p = weak.lock();
        if (!p) return;
        // Any state other than Playing (stopped, paused, interrupted, seeking) makes the button
        // play.
        if (p->playbackState() == MoviePlaybackState::Playing) p->pause();
        else p->play();
    };
    actions.scrub = [weak](double seconds) {
        if (auto p = weak.lock()) p->setCurrentPlaybackTime(seconds);
    };
    player->m_controls = MovieControlsView::create(player->m_view->bounds(), std::move(actions));
    player->m_controls->setStyle(player->m_controlStyle);
    player->m_view->addSubview(player->m_controls);
    auto& made = moviePlayers().made;
    // Dead entries are pruned on each creation, so the list holds only players still alive plus
    // those dropped since the last creation.
    std::erase_if(made, [](const auto& w) { return w.expired(); });
    made.push_back(player);
    return player;
}

// Walks from the newest end and skips players already destroyed.
std::shared_ptr<MoviePlayerController> MoviePlayerController::newest() {
    const auto& made = moviePlayers().made;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (auto p = it->lock()) return p;
    }
    return nullptr;
}

// m_since starts at the creation date; with m_time 0 and the state Stopped, the time reads 0 until
// play.
MoviePlayerController::MoviePlayerController(Token, std::string url)
    : m_url(std::move(url)), m_view(View::create()), m_since(Environment::current().now()) {
    m_view->setBackgroundColor(Color::black());
    m_picture = ImageView::create();
    m_picture->setName("moviePicture");
    m_picture->setContentMode(movieContentMode(m_scalingMode));
    m_picture->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // The picture takes no touches of its own.
    m_picture->setUserInteractionEnabled(false);
    m_view->addSubview(m_picture);
}

// The timer's callback holds only a weak pointer; invalidating it also stops the repeating ticks.
MoviePlayerController::~MoviePlayerController() {
    if (m_streamTimer) m_streamTimer->invalidate();
}

void MoviePlayerController::setControlStyle(MovieControlStyle s) {
    m_controlStyle = s;
    // The view may have been resized since creation, so the controls are refitted before
    // restyling.
    m_controls->setFrame(m_view->bounds());
    m_controls->setStyle(s);
}

void MoviePlayerController::setScalingMode(MovieScalingMode mode) {
    m_scalingMode = mode;
    m_picture->setContentMode(movieContentMode(mode));
}

// The fields are reset directly, so no playback or load state notification is posted for the new
// address.
void MoviePlayerController::setContentURL(const std::string& url) {
    if (url == m_url) return;
    closeStream();
    m_url = url;
    m_playbackState = MoviePlaybackState::Stopped;
    m_loadState = MovieLoad::Unknown;
    m_duration = 0;
    m_time = 0;
    m_since = Environment::current().now();
}

void MoviePlayerController::setFullscreen(bool on, bool animated) {
    if (on == m_fullscreen) return;
    // Observers of the posts below may release the player; this reference keeps it alive until the
    // method returns.
    auto keep = shared_from_this();
    if (on) {
        post(kMoviePlayerWillEnterFullscreenNotification);
        m_fullscreen = true;
        post(kMoviePlayerDidEnterFullscreenNotification);
        post(kMovieControllerDidEnterFullscreenNotification);
    } else {
        post(kMoviePlayerWillExitFullscreenNotification);
        post(kMovieControllerWillExitFullscreenNotification);
        m_fullscreen = false;
        post(kMoviePlayerDidExitFullscreenNotification);
    }
}

// Resuming after a pause keeps the open stream. Without an address or with the decoder disabled,
// only the clock-driven time runs.
void MoviePlayerController::play() {
    if (!m_stream && !m_url.empty() && MediaDecoder::isEnabled()) {
        // For example, after a 30-second movie ends, finishPlayback leaves the time at 30, so the
        // next play starts from 0.
        if (m_duration > 0 && m_time >= m_duration) m_time = 0; // played to the end: from the start again
        openStream();
    }
    setPlaybackState(MoviePlaybackState::Playing);
}

// The stream is polled every 1/30 s. The wait flag holds the time until the first picture, and
// m_streamOpened is cleared so the stream's information is read on its first tick past opening.
void MoviePlayerController::openStream() {
    m_stream = MediaDecoder::open(m_url);
    m_streamOpened = false;
    m_waitingForData = true;
    std::weak_ptr<MoviePlayerController> weak = weak_from_this();
    m_streamTimer = Environment::current().runLoop().scheduleTimer(kMovieStreamTick, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->streamTick();
    });
}

// Clearing the wait flag lets currentPlaybackTime follow the clock again once no stream is open.
void MoviePlayerController::closeStream() {
    if (m_streamTimer) m_streamTimer->invalidate();
    m_streamTimer = nullptr;
    m_stream = nullptr; // joins the worker
    m_waitingForData = false;
}

// A file before it opens also has duration 0, but it is not live unless its source type is
// Streaming. An opened stream that reports no duration is live.
bool MoviePlayerController::isLive() const {
    return m_duration <= 0 && (m_streamOpened || m_sourceType == MovieSourceType::Streaming);
}

void MoviePlayerController::streamTick() {
    if (!m_stream) return;
    // finishPlayback posts to observers that may drop the player.
    auto keep = shared_from_this();
    const auto state = m_stream->state();
    if (state == MediaDecoder::State::Failed)
        return finishPlayback(MovieFinishReason::PlaybackError, m_stream->error());
    // While opening, the time holds, because m_waitingForData was set by openStream.
    if (state == MediaDecoder::State::Opening) return;
    if (!m_streamOpened) {
        m_streamOpened = true;
        const auto info = m_stream->info();
        m_naturalSize = info.naturalSize;
        if (info.duration > 0) makeDurationAvailable(info.duration);
    }
    const double now = currentPlaybackTime();
    if (auto picture = m_stream->frameAt(now)) {
        m_picture->setImage(std::move(picture));
        // The first picture after an open, a seek or a stall restarts the clock from the held
        // m_time.
        if (m_waitingForData) {
            m_waitingForData = false;
            m_since = Environment::current().now(); // the time moves again from here
        }
        // A picture after a stall sets Playable again, because the Stalled mask lacks it.
        if (!(m_loadState & MovieLoad::Playable)) changeLoadState(MovieLoad::Playable | MovieLoad::PlaythroughOK);
    } else if (state == MediaDecoder::State::Ended) {
        // The larger of the two lets a stream whose last picture lies past its reported duration
        // play to that picture.
        const double end = std::max(m_duration, m_stream->lastFrameTime());
        // A stream that ends while waiting for data has nothing more to wait for.
        if (m_playbackState == MoviePlaybackState::Playing && (now + 1e-9 >= end || m_waitingForData)) {
            // The seek to 0 sets the wait flag again, so the time holds at 0 until the first
            // picture comes.
            if (m_repeatMode == MovieRepeatMode::One) {
                setCurrentPlaybackTime(0);
            } else {
                return finishPlayback(MovieFinishReason::PlaybackEnded);
            }
        }
    } else if (m_playbackState == MoviePlaybackState::Playing && !m_waitingForData && m_stream->starved() &&
               now > m_stream->decodedUpTo() + kMovieStreamTick) {
        // Nothing came in time: the time holds until pictures come again.
        m_time = now;
        // For example, decodedUpTo 12.0 and now 12.05 exceeds 12.0 + 1/30, so the time is held at
        // 12.05 until pictures return.
        m_since = Environment::current().now();
        m_waitingForData = true;
        changeLoadState(MovieLoad::Stalled);
    }
    // Reached on every tick past opening that does not finish playback, so the controls follow the
    // time.
    updateControls();
}

void MoviePlayerController::updateControls() {
    // Uses currentPlaybackTime, so the shown time includes the clock since m_since.
    m_controls->update(m_playbackState == MoviePlaybackState::Playing, currentPlaybackTime(), m_duration, isLive());
}

void MoviePlayerController::pause() {
    // From Interrupted or a seeking state this also goes to Paused.
    if (m_playbackState == MoviePlaybackState::Stopped) return;
    setPlaybackState(MoviePlaybackState::Paused);
}

// A player already stopped, including one that finishPlayback ended, posts nothing. The posted
// closure holds the player until the later "did finish".
void MoviePlayerController::stop() {
    if (m_playbackState == MoviePlaybackState::Stopped) return;
    auto keep = shared_from_this();
    setPlaybackState(MoviePlaybackState::Stopped);
    closeStream();
    m_time = 0;
    Environment::current().runLoop().post([keep] { keep->postFinish(MovieFinishReason::UserExited); });
}

// For example, m_time 10, m_since 100, now 103.5 and playing gives 13.5. With duration 12 this
// becomes 12, or 1.5 with repeat mode One.
double MoviePlayerController::currentPlaybackTime() const {
    double t = m_time;
    if (m_playbackState == MoviePlaybackState::Playing && !m_waitingForData)
        t += Environment::current().now() - m_since;
    if (m_duration > 0 && t > m_duration) {
        t = m_repeatMode == MovieRepeatMode::One ? std::fmod(t, m_duration) : m_duration;
    }
    return std::max(t, 0.0);
}

// Not a number and negative values become 0, and a known duration caps the time: 50 with duration
// 30 gives 30. No notification is posted.
void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    m_time = validTime(seconds);
    if (m_duration > 0) m_time = std::min(m_time, m_duration);
    m_since = Environment::current().now();
    if (m_stream) {
        m_stream->seek(m_time);
        // With a stream, the time holds at the target until the decoder delivers a picture there.
        m_waitingForData = true;
    }
    updateControls();
}

void MoviePlayerController::changeLoadState(MovieLoadState state) {
    // The whole mask is compared and replaced, so the same flags again post nothing.
    if (state == m_loadState) return;
    m_loadState = state;
    post(kMoviePlayerLoadStateDidChangeNotification);
}

// Goes through the same path as play and pause, so the time is folded and the bars are shown on
// Playing. A stream is not opened or closed here.
void MoviePlayerController::changePlaybackState(MoviePlaybackState state) { setPlaybackState(state); }

void MoviePlayerController::makeDurationAvailable(double seconds) {
    // Not a number and negative values become 0, which also means "unknown".
    m_duration = validTime(seconds);
    updateControls();
    post(kMovieDurationAvailableNotification);
}

void MoviePlayerController::finishPlayback(MovieFinishReason reason, const std::string& error) {
    auto keep = shared_from_this();
    // An end with a known duration pins the time to exactly the duration. An error or an exit
    // keeps the time reached.
    const bool atEnd = reason == MovieFinishReason::PlaybackEnded && m_duration > 0;
    // The end is taken before closeStream and setPlaybackState change the state. It is written
    // back after them because setPlaybackState overwrites m_time.
    const double end = atEnd ? m_duration : currentPlaybackTime();
    closeStream();
    setPlaybackState(MoviePlaybackState::Stopped);
    m_time = end;
    postFinish(reason, error);
}

void MoviePlayerController::setPlaybackState(MoviePlaybackState state) {
    if (state == m_playbackState) return;
    // The time so far is kept; it moves again from now when playing.
    m_time = currentPlaybackTime();
    m_since = Environment::current().now();
    m_playbackState = state;
    updateControls();
    // Starts the bars' hide wait on every change to Playing.
    if (state == MoviePlaybackState::Playing) m_controls->showBars();
    post(kMoviePlayerPlaybackStateDidChangeNotification);
}

void MoviePlayerController::post(const char* name) {
    // An observer may release the player in its handler; this keeps it alive during the post.
    auto keep = shared_from_this();
    Environment::current().notifications().post(name, Value(), this);
}

void MoviePlayerController::postFinish(MovieFinishReason reason, const std::string& error) {
    Value info = Value::object();
    // The reason is stored as the enum's integer value.
    info[kMoviePlayerPlaybackDidFinishReasonUserInfoKey] = static_cast<int>(reason);
    if (!error.empty()) info[kMoviePlayerErrorUserInfoKey] = error;
    Environment::current().notifications().post(kMoviePlayerPlaybackDidFinishNotification, std::move(info), this);
}

} // namespace pf
