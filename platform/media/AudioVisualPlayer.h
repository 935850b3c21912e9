#pragma once
// The audio-visual player: plays one item (see AudioVisualPlayerItem for what moves its
// position). Periodic time observers run on the environment's clock: every interval while
// the player plays a ready item, until removed or the player is gone.
#include "platform/media/AudioVisualPlayerItem.h"
#include "platform/media/MediaTime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace pf {

class Timer;

class AudioVisualPlayer : public std::enable_shared_from_this<AudioVisualPlayer> {
    struct Token {
        explicit Token() = default;
    };

public:
    // 0 is no observer.
    using TimeObserverToken = uint64_t;

    static std::shared_ptr<AudioVisualPlayer> playerWithPlayerItem(AudioVisualPlayerItemPtr item);
    AudioVisualPlayer(Token, AudioVisualPlayerItemPtr item);
    ~AudioVisualPlayer();
    AudioVisualPlayer(const AudioVisualPlayer&) = delete;
    AudioVisualPlayer& operator=(const AudioVisualPlayer&) = delete;

    const AudioVisualPlayerItemPtr& currentItem() const { return m_item; }
    void play();
    void pause();
    // 1 while playing, 0 when paused (also after the item played to its end).
    double rate() const;
    // The item's position (zero without an item).
    MediaTime currentTime() const;
    // Moves to the time (within the item's duration once known); the completion, if any,
    // runs on a later turn of the loop with true.
    void seekToTime(MediaTime time, std::function<void(bool finished)> completion = {});

    // The block runs every `interval` (valid and above zero, else nothing is added and 0 is
    // returned) with the current time.
    TimeObserverToken addPeriodicTimeObserverForInterval(MediaTime interval, std::function<void(MediaTime)> block);
    void removeTimeObserver(TimeObserverToken token);
    size_t timeObserverCount() const { return m_timeObservers.size(); }

private:
    AudioVisualPlayerItemPtr m_item;
    std::map<TimeObserverToken, std::shared_ptr<Timer>> m_timeObservers;
    TimeObserverToken m_lastToken = 0;
};

using AudioVisualPlayerPtr = std::shared_ptr<AudioVisualPlayer>;

} // namespace pf
