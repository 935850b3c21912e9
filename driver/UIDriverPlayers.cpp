// The driver's stand-in for streams and their users: movie players and audio-visual items.
#include "driver/UIDriver.h"

#include "platform/media/AudioVisualPlayerItem.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerViewController.h"

namespace tk {

namespace {

// Runs the hook on the newest movie player; false when there is none.
template <class Hook>
bool onNewestMovie(const UIDriver& driver, Hook hook) {
    auto player = pf::MoviePlayerController::newest();
    if (!player) return false;
    hook(*player);
    driver.advance(0);
    return true;
}

template <class Hook>
bool onNewestItem(const UIDriver& driver, Hook hook) {
    auto item = pf::AudioVisualPlayerItem::newest();
    if (!item) return false;
    hook(*item);
    driver.advance(0);
    return true;
}

} // namespace

bool UIDriver::setMovieLoadState(unsigned loadState) {
    return onNewestMovie(*this, [&](pf::MoviePlayerController& p) { p.changeLoadState(loadState); });
}

bool UIDriver::setMoviePlaybackState(pf::MoviePlaybackState state) {
    return onNewestMovie(*this, [&](pf::MoviePlayerController& p) { p.changePlaybackState(state); });
}

bool UIDriver::setMovieDuration(double seconds) {
    return onNewestMovie(*this, [&](pf::MoviePlayerController& p) { p.makeDurationAvailable(seconds); });
}

bool UIDriver::finishMovie(pf::MovieFinishReason reason) {
    return onNewestMovie(*this, [&](pf::MoviePlayerController& p) { p.finishPlayback(reason); });
}

bool UIDriver::setMovieFullscreen(bool on) {
    return onNewestMovie(*this, [&](pf::MoviePlayerController& p) { p.setFullscreen(on, true); });
}

bool UIDriver::tapMovieDone() {
    auto views = findAll([](const pf::View& v) {
        return dynamic_cast<const pf::MoviePlayerViewController*>(v.viewController()) != nullptr;
    });
    if (views.empty()) return false;
    auto screen = views.back()->viewController()->sharedSelf<pf::MoviePlayerViewController>();
    screen->done();
    advance(0);
    return true;
}

bool UIDriver::makePlayerItemReady(double durationSeconds) {
    return onNewestItem(*this, [&](pf::AudioVisualPlayerItem& i) { i.becomeReady(durationSeconds); });
}

bool UIDriver::failPlayerItem() {
    return onNewestItem(*this, [&](pf::AudioVisualPlayerItem& i) { i.fail(); });
}

bool UIDriver::setPlayerItemLoadedRange(double startSeconds, double durationSeconds) {
    return onNewestItem(*this,
                        [&](pf::AudioVisualPlayerItem& i) { i.setLoadedTimeRange(startSeconds, durationSeconds); });
}

bool UIDriver::playItemToEnd() {
    return onNewestItem(*this, [&](pf::AudioVisualPlayerItem& i) { i.playToEnd(); });
}

} // namespace tk
