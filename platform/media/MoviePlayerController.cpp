#include "platform/media/MoviePlayerController.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaNotifications.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace pf {

namespace {

struct MoviePlayers {
    static std::shared_ptr<MoviePlayers> create() { return std::make_shared<MoviePlayers>(); }
    std::vector<std::weak_ptr<MoviePlayerController>> made; // oldest first
};

MoviePlayers& moviePlayers() { return *Environment::current().service<MoviePlayers>(); }

// A time that is no number, or below zero, is the start.
double validTime(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

} // namespace

std::shared_ptr<MoviePlayerController> MoviePlayerController::initWithContentURL(const std::string& url) {
    auto player = std::make_shared<MoviePlayerController>(Token{}, url);
    auto& made = moviePlayers().made;
    std::erase_if(made, [](const auto& w) { return w.expired(); });
    made.push_back(player);
    return player;
}

std::shared_ptr<MoviePlayerController> MoviePlayerController::newest() {
    const auto& made = moviePlayers().made;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (auto p = it->lock()) return p;
    }
    return nullptr;
}

MoviePlayerController::MoviePlayerController(Token, std::string url)
    : m_url(std::move(url)), m_view(View::create()), m_since(Environment::current().now()) {
    m_view->setBackgroundColor(Color::black());
}

MoviePlayerController::~MoviePlayerController() = default;

void MoviePlayerController::setContentURL(const std::string& url) {
    if (url == m_url) return;
    m_url = url;
    m_playbackState = MoviePlaybackState::Stopped;
    m_loadState = MovieLoad::Unknown;
    m_duration = 0;
    m_time = 0;
    m_since = Environment::current().now();
}

void MoviePlayerController::setFullscreen(bool on, bool animated) {
    if (on == m_fullscreen) return;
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

void MoviePlayerController::play() { setPlaybackState(MoviePlaybackState::Playing); }

void MoviePlayerController::pause() {
    if (m_playbackState == MoviePlaybackState::Stopped) return;
    setPlaybackState(MoviePlaybackState::Paused);
}

void MoviePlayerController::stop() {
    if (m_playbackState == MoviePlaybackState::Stopped) return;
    auto keep = shared_from_this();
    setPlaybackState(MoviePlaybackState::Stopped);
    m_time = 0;
    Environment::current().runLoop().post([keep] { keep->postFinish(MovieFinishReason::UserExited); });
}

double MoviePlayerController::currentPlaybackTime() const {
    double t = m_time;
    if (m_playbackState == MoviePlaybackState::Playing) t += Environment::current().now() - m_since;
    if (m_duration > 0 && t > m_duration) {
        t = m_repeatMode == MovieRepeatMode::One ? std::fmod(t, m_duration) : m_duration;
    }
    return std::max(t, 0.0);
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
    m_time = validTime(seconds);
    if (m_duration > 0) m_time = std::min(m_time, m_duration);
    m_since = Environment::current().now();
}

void MoviePlayerController::changeLoadState(MovieLoadState state) {
    if (state == m_loadState) return;
    m_loadState = state;
    post(kMoviePlayerLoadStateDidChangeNotification);
}

void MoviePlayerController::changePlaybackState(MoviePlaybackState state) { setPlaybackState(state); }

void MoviePlayerController::makeDurationAvailable(double seconds) {
    m_duration = validTime(seconds);
    post(kMovieDurationAvailableNotification);
}

void MoviePlayerController::finishPlayback(MovieFinishReason reason) {
    auto keep = shared_from_this();
    const bool atEnd = reason == MovieFinishReason::PlaybackEnded && m_duration > 0;
    const double end = atEnd ? m_duration : currentPlaybackTime();
    setPlaybackState(MoviePlaybackState::Stopped);
    m_time = end;
    postFinish(reason);
}

void MoviePlayerController::setPlaybackState(MoviePlaybackState state) {
    if (state == m_playbackState) return;
    // The time so far is kept; it moves again from now when playing.
    m_time = currentPlaybackTime();
    m_since = Environment::current().now();
    m_playbackState = state;
    post(kMoviePlayerPlaybackStateDidChangeNotification);
}

void MoviePlayerController::post(const char* name) {
    auto keep = shared_from_this();
    Environment::current().notifications().post(name, Value(), this);
}

void MoviePlayerController::postFinish(MovieFinishReason reason) {
    Value info = Value::object();
    info[kMoviePlayerPlaybackDidFinishReasonUserInfoKey] = static_cast<int>(reason);
    Environment::current().notifications().post(kMoviePlayerPlaybackDidFinishNotification, std::move(info), this);
}

} // namespace pf
