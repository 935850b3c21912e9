#pragma once
// The audio-visual player's item for one address. When the environment decodes media
// (MediaDecoder::isEnabled), a player given the item opens its address on a worker thread:
// the stream makes it ready with its duration (unknown for a live stream) or failed, grows
// its loaded range, plays it to its end, and gives the pictures the player's views show.
// The hooks below do the same for tests and the console host. Observers of a property hear
// every change of it, with the item; they are held weakly, like notification observers.
//
// The item keeps the playback position: it moves with the environment's clock while its
// player plays and the item is ready, up to the duration.
#include "platform/media/MediaTime.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class AudioVisualPlayer;
class ImageView;
class MediaDecoder;
class Timer;

enum class PlayerItemStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

class AudioVisualPlayerItem : public std::enable_shared_from_this<AudioVisualPlayerItem> {
    struct Token {
        explicit Token() = default;
    };

public:
    enum class Property { Status, LoadedTimeRanges };
    using Observer = std::function<void(AudioVisualPlayerItem& item)>;

    static std::shared_ptr<AudioVisualPlayerItem> playerItemWithURL(const std::string& url);
    // The newest item still alive, or nullptr.
    static std::shared_ptr<AudioVisualPlayerItem> newest();
    AudioVisualPlayerItem(Token, std::string url);
    ~AudioVisualPlayerItem();
    AudioVisualPlayerItem(const AudioVisualPlayerItem&) = delete;
    AudioVisualPlayerItem& operator=(const AudioVisualPlayerItem&) = delete;

    const std::string& url() const { return m_url; }
    PlayerItemStatus status() const { return m_status; }
    // Invalid until the item is ready.
    MediaTime duration() const { return m_duration; }
    const std::vector<MediaTimeRange>& loadedTimeRanges() const { return m_loaded; }
    MediaTime currentTime() const;

    void addObserver(const std::shared_ptr<const void>& observer, Property property, Observer handler);
    void removeObserver(const void* observer, Property property);

    // Hooks: what the stream does.
    // Ready to play with its duration (a duration that is no number stays unknown).
    void becomeReady(double durationSeconds);
    void fail();
    // The loaded part is now this one range.
    void setLoadedTimeRange(double startSeconds, double durationSeconds);
    // Playback reaches the end: the position goes to the end, the player pauses, and
    // kPlayerItemDidPlayToEndTimeNotification is posted with the item as its sender.
    void playToEnd();

    // The view that shows the item's pictures (held weakly; several may).
    void addPictureView(const std::shared_ptr<ImageView>& view);

private:
    friend class AudioVisualPlayer;
    // Opens the stream, once, when a player takes the item and media is decoded.
    void startLoading();
    void streamTick();
    bool moving() const { return m_playing && m_status == PlayerItemStatus::ReadyToPlay; }
    // The player's rate: playing or not. The position so far is kept.
    void setPlaying(bool playing);
    void seek(double seconds);
    void notify(Property property);

    struct Entry {
        std::weak_ptr<const void> observer;
        const void* identity;
        Property property;
        std::shared_ptr<Observer> handler;
    };

    std::string m_url;
    PlayerItemStatus m_status = PlayerItemStatus::Unknown;
    MediaTime m_duration;
    std::vector<MediaTimeRange> m_loaded;
    std::vector<Entry> m_observers;
    std::vector<std::weak_ptr<ImageView>> m_pictureViews;
    std::unique_ptr<MediaDecoder> m_stream;
    std::shared_ptr<Timer> m_streamTimer;
    int m_loadedSeconds = -1;
    bool m_playing = false;
    double m_time = 0;  // seconds at m_since
    double m_since = 0; // clock date
};

using AudioVisualPlayerItemPtr = std::shared_ptr<AudioVisualPlayerItem>;

} // namespace pf
