/*
 * A screen that owns one movie player with full-screen controls and shows the player's view at
 * full size. make finishes construction by observing the player's "did finish", because the
 * observer's weak pointer to the screen needs the shared pointer to exist. The first appearance
 * autoplays once. Any finish dismisses the screen if it is presented.
 */
#include "platform/media/MoviePlayerViewController.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaNotifications.h"

namespace pf {

MoviePlayerViewController::MoviePlayerViewController(Token token, const std::string& url)
    : ViewController(token), m_player(MoviePlayerController::initWithContentURL(url)) {
    m_player->setControlStyle(MovieControlStyle::Fullscreen);
}

MoviePlayerViewController::~MoviePlayerViewController() {
    // The notifications are reached only while an environment still exists.
    if (Environment::exists()) Environment::current().notifications().removeObserver(this);
}

std::shared_ptr<MoviePlayerViewController> MoviePlayerViewController::initWithContentURL(const std::string& url) {
    return make<MoviePlayerViewController>(url);
}

// Only notifications sent by this screen's own player are observed. The handler holds the screen
// weakly.
void MoviePlayerViewController::observeOwnPlayer() {
    std::weak_ptr<MoviePlayerViewController> weak = sharedSelf<MoviePlayerViewController>();
    Environment::current().notifications().addObserver(
        std::shared_ptr<const void>(weak.lock()), kMoviePlayerPlaybackDidFinishNotification,
        [weak](const Notification&) {
            if (auto self = weak.lock()) self->playerDidFinish();
        },
        m_player.get());
}

// finishPlayback posts "did finish" at once, so the screen's own observer dismisses it.
void MoviePlayerViewController::done() { m_player->finishPlayback(MovieFinishReason::UserExited); }

void MoviePlayerViewController::loadView() {
    ViewController::loadView();
    auto v = view();
    v->setBackgroundColor(Color::black());
    const auto& movie = m_player->view();
    movie->setFrame(v->bounds());
    movie->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    v->addSubview(movie);
}

void MoviePlayerViewController::viewDidAppear(bool animated) {
    // Later appearances, such as returning from another screen, do not restart playback.
    if (m_autoplayed || !m_player->shouldAutoplay()) return;
    m_autoplayed = true;
    m_player->play();
}

void MoviePlayerViewController::playerDidFinish() {
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

} // namespace pf
