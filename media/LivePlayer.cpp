/*
 * Keeps one movie area with its cover picture, play button and indicator, and at most one current
 * controller. play hides the button behind the spinning indicator and starts a hidden controller.
 * loadStateDidChange reveals the controller once it is playable, and playbackDidFinish tears it
 * down and restores the button. Controllers that were let go of are remembered weakly, so their
 * late reports can be told apart from the current one's.
 */
#include "media/LivePlayer.h"

#include "media/LiveGuide.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kLivePlayerMoviePicture = "live_movie_bg.png";
constexpr const char* kLivePlayerPlayPicture = "live_play_button.png";
constexpr double kLivePlayerButtonSize = 60;
constexpr double kLivePlayerIndicatorSize = 37;

// Gives the log text for each playback state; a value outside the listed ones logs an empty
// string.
const char* livePlayerStateName(pf::MoviePlaybackState state) {
    switch (state) {
    case pf::MoviePlaybackState::Stopped: return "back MPMoviePlaybackStateStopped";
    case pf::MoviePlaybackState::Playing: return "back MPMoviePlaybackStatePlaying";
    case pf::MoviePlaybackState::Paused: return "back MPMoviePlaybackStatePaused";
    case pf::MoviePlaybackState::Interrupted: return "back MPMoviePlaybackStateInterrupted";
    case pf::MoviePlaybackState::SeekingForward: return "back MPMoviePlaybackStateSeekingForward";
    case pf::MoviePlaybackState::SeekingBackward: return "back MPMoviePlaybackStateSeekingBackward";
    }
    return "";
}

// A 320 x 240 area with side 60 gives the square at (130, 90).
pf::Rect livePlayerCentred(const pf::Size& area, double side) {
    return {(area.width - side) / 2, (area.height - side) / 2, side, side};
}

// Flexible margins on all four sides keep a centred view centred when the movie area resizes.
constexpr pf::AutoresizingMask kLivePlayerCentredMask =
    pf::Autoresizing::FlexibleLeftMargin | pf::Autoresizing::FlexibleRightMargin | pf::Autoresizing::FlexibleTopMargin |
    pf::Autoresizing::FlexibleBottomMargin;

} // namespace

LivePlayer::LivePlayer(const pf::Size& size) {
    m_movieView = pf::View::create({0, 0, size.width, size.height});
    m_movieView->setName("movieView");
    m_movieView->setBackgroundColor(pf::Color::black());
    auto cover = pf::ImageView::create(m_movieView->bounds());
    cover->setImage(pf::Image::named(kLivePlayerMoviePicture));
    cover->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    m_movieView->addSubview(cover);

    m_playButton = pf::Button::create(pf::ButtonType::Custom, livePlayerCentred(size, kLivePlayerButtonSize));
    m_playButton->setName("playButton");
    m_playButton->setAccessibilityLabel("播放");
    m_playButton->setImage(pf::Image::named(kLivePlayerPlayPicture));
    m_playButton->setAutoresizingMask(kLivePlayerCentredMask);
    m_movieView->addSubview(m_playButton);

    m_indicatorView = pf::ActivityIndicatorView::create(pf::ActivityIndicatorStyle::WhiteLarge);
    m_indicatorView->setName("indicatorView");
    m_indicatorView->setFrame(livePlayerCentred(size, kLivePlayerIndicatorSize));
    m_indicatorView->setAutoresizingMask(kLivePlayerCentredMask);
    // Stays hidden until hidePlayButton shows it and starts it.
    m_indicatorView->setHidden(true);
    m_movieView->addSubview(m_indicatorView);
}

void LivePlayer::play() {
    hidePlayButton();
    // The old player goes into the dropped list before the new one exists, so its finish report
    // can't remove the new one.
    removeMPController();
    const std::string url = LiveGuide::streamURL();
    m_mpController = pf::MoviePlayerController::initWithContentURL(url);
    m_mpController->view()->setFrame(m_movieView->bounds());
    m_mpController->setFullscreen(false);
    m_mpController->setContentURL(url);
    m_mpController->setMovieSourceType(pf::MovieSourceType::Streaming);
    m_mpController->setControlStyle(pf::MovieControlStyle::Embedded);
    m_mpController->setRepeatMode(pf::MovieRepeatMode::One);
    m_movieView->addSubview(m_mpController->view());
    // Added hidden, so the cover stays visible until loadStateDidChange sees the stream as
    // playable.
    m_mpController->view()->setHidden(true);
    m_mpController->play();
}

void LivePlayer::removeMPController() {
    if (!m_mpController) return;
    auto player = std::move(m_mpController);
    m_mpController = nullptr;
    // Entries whose players are gone are pruned, so the list holds only players that are still
    // alive.
    std::erase_if(m_droppedPlayers, [](const auto& p) { return p.expired(); });
    // Recorded before stop, so any finish report this player sends from then on is recognised as
    // dropped.
    m_droppedPlayers.push_back(player);
    player->stop();
    player->view()->removeFromSuperview();
}

bool LivePlayer::isDroppedPlayer(const void* sender) const {
    return std::any_of(m_droppedPlayers.begin(), m_droppedPlayers.end(), [sender](const auto& p) {
        auto player = p.lock();
        // Matched by address; a player that has been freed can no longer match.
        return player && player.get() == sender;
    });
}

void LivePlayer::showPlayButton() {
    m_playButton->setHidden(false);
    m_indicatorView->setHidden(true);
    m_indicatorView->stopAnimating();
}

void LivePlayer::hidePlayButton() {
    m_playButton->setHidden(true);
    m_indicatorView->setHidden(false);
    m_indicatorView->startAnimating();
    // Raised above the cover and above any hidden player view.
    m_movieView->bringSubviewToFront(m_indicatorView.get());
}

void LivePlayer::loadStateDidChange() {
    if (!m_mpController) return;
    const pf::MovieLoadState state = m_mpController->loadState();
    // This is a bit test: Playable counts whatever other bits are set. The other branches need
    // exact values, so mixed states log nothing.
    if (state & pf::MovieLoad::Playable) {
        pf::devLog("MPMovieLoadStatePlayable");
        showPlayButton();
        m_mpController->view()->setHidden(false);
        // Brought over the button, the indicator and the cover.
        m_movieView->bringSubviewToFront(m_mpController->view().get());
    } else if (state == pf::MovieLoad::Unknown) {
        pf::devLog("MPMovieLoadStateUnknown");
    } else if (state == pf::MovieLoad::PlaythroughOK) {
        pf::devLog("MPMovieLoadStatePlaythroughOK");
    } else if (state == pf::MovieLoad::Stalled) {
        pf::devLog("MPMovieLoadStateStalled");
    }
}

void LivePlayer::playbackStateDidChange() {
    if (m_mpController) pf::devLog(livePlayerStateName(m_mpController->playbackState()));
}

void LivePlayer::playbackDidFinish(const void* sender) {
    // Any sender not in the dropped list ends the current player, if there is one, and the play
    // button returns.
    if (isDroppedPlayer(sender)) return;
    removeMPController();
    showPlayButton();
}
