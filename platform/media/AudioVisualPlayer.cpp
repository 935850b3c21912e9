/*
 * Drives one player item. play and pause set the item's playing flag, while seeking and time pass
 * through to the item. Periodic observers are repeating run-loop timers kept in a map by token.
 * The timers capture the player weakly and are invalidated on removal and in the destructor.
 */
#include "platform/media/AudioVisualPlayer.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

std::shared_ptr<AudioVisualPlayer> AudioVisualPlayer::playerWithPlayerItem(AudioVisualPlayerItemPtr item) {
    return std::make_shared<AudioVisualPlayer>(Token{}, std::move(item));
}

AudioVisualPlayer::AudioVisualPlayer(Token, AudioVisualPlayerItemPtr item) : m_item(std::move(item)) {
    // The item starts loading as soon as a player is made for it.
    if (m_item) m_item->startLoading();
}

AudioVisualPlayer::~AudioVisualPlayer() {
    for (auto& [token, timer] : m_timeObservers) timer->invalidate();
}

void AudioVisualPlayer::play() {
    if (m_item) m_item->setPlaying(true);
}

void AudioVisualPlayer::pause() {
    if (m_item) m_item->setPlaying(false);
}

double AudioVisualPlayer::rate() const { return m_item && m_item->m_playing ? 1.0 : 0.0; }

MediaTime AudioVisualPlayer::currentTime() const { return m_item ? m_item->currentTime() : MediaTime::zero(); }

void AudioVisualPlayer::seekToTime(MediaTime time, std::function<void(bool finished)> completion) {
    if (m_item && time.isValid()) m_item->seek(time.seconds());
    // The completion is posted with true even when no seek happened, for instance for an invalid
    // time.
    if (completion) Environment::current().runLoop().post([completion] { completion(true); });
}

AudioVisualPlayer::TimeObserverToken
AudioVisualPlayer::addPeriodicTimeObserverForInterval(MediaTime interval, std::function<void(MediaTime)> block) {
    const double seconds = interval.seconds();
    // !(seconds > 0) also rejects NaN.
    if (!block || !interval.isValid() || !(seconds > 0)) return 0;
    std::weak_ptr<AudioVisualPlayer> weak = weak_from_this();
    auto timer = Environment::current().runLoop().scheduleTimer(seconds, true, [weak, block](Timer&) {
        auto self = weak.lock();
        // The timer keeps firing, but the block is skipped unless the item reports moving().
        if (self && self->m_item && self->m_item->moving()) block(self->currentTime());
    });
    // Tokens start at 1 and are never reused, so 0 stays free to mean no observer.
    m_timeObservers.emplace(++m_lastToken, timer);
    return m_lastToken;
}

void AudioVisualPlayer::removeTimeObserver(TimeObserverToken token) {
    auto it = m_timeObservers.find(token);
    if (it == m_timeObservers.end()) return;
    it->second->invalidate();
    m_timeObservers.erase(it);
}

} // namespace pf
