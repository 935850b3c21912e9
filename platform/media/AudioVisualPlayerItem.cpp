/*
 * A player item keeps its position as a base time m_time plus, while moving, the clock time
 * elapsed since m_since. Changes of playing, readiness or failure fold the elapsed time into
 * m_time and restart m_since; seek replaces m_time outright. startLoading opens a MediaDecoder
 * stream and polls it on a repeating timer. Each tick turns the stream's state into status
 * changes, pushes the picture for the current time to registered views, reports loaded seconds and
 * ends playback. Per-property observers hear of changes through notify, and items made by
 * playerItemWithURL are remembered weakly, so newest() finds the latest one still alive.
 */
#include "platform/media/AudioVisualPlayerItem.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaDecoder.h"
#include "platform/media/MediaNotifications.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace pf {

namespace {

// A per-environment service listing items in creation order.
struct PlayerItems {
    static std::shared_ptr<PlayerItems> create() { return std::make_shared<PlayerItems>(); }
    std::vector<std::weak_ptr<AudioVisualPlayerItem>> made; // oldest first
};

PlayerItems& playerItems() { return *Environment::current().service<PlayerItems>(); }

// Seconds that are no number, or below zero, are none.
double itemSeconds(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }

// Poll period of the stream: 30 ticks a second, about 33 ms each.
constexpr double kItemStreamTick = 1.0 / 30;

} // namespace

std::shared_ptr<AudioVisualPlayerItem> AudioVisualPlayerItem::playerItemWithURL(const std::string& url) {
    auto item = std::make_shared<AudioVisualPlayerItem>(Token{}, url);
    auto& made = playerItems().made;
    // Dead entries are pruned at each creation, so the list holds the live items plus those that
    // died since the last one was made.
    std::erase_if(made, [](const auto& w) { return w.expired(); });
    made.push_back(item);
    return item;
}

std::shared_ptr<AudioVisualPlayerItem> AudioVisualPlayerItem::newest() {
    const auto& made = playerItems().made;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        // Walks from newest to oldest, skipping items already destroyed.
        if (auto item = it->lock()) return item;
    }
    return nullptr;
}

AudioVisualPlayerItem::AudioVisualPlayerItem(Token, std::string url)
    : m_url(std::move(url)), m_since(Environment::current().now()) {}

AudioVisualPlayerItem::~AudioVisualPlayerItem() {
    if (m_streamTimer) m_streamTimer->invalidate();
}

void AudioVisualPlayerItem::addPictureView(const std::shared_ptr<ImageView>& view) {
    std::erase_if(m_pictureViews, [](const auto& w) { return w.expired(); });
    if (view) m_pictureViews.push_back(view);
}

void AudioVisualPlayerItem::startLoading() {
    // Loading starts at most once: not with a stream open or after the status has left Unknown.
    // Without a URL or an enabled decoder, nothing starts and the status stays Unknown.
    if (m_stream || m_url.empty() || m_status != PlayerItemStatus::Unknown || !MediaDecoder::isEnabled()) return;
    m_stream = MediaDecoder::open(m_url);
    std::weak_ptr<AudioVisualPlayerItem> weak = weak_from_this();
    // The timer holds the item weakly, so it does not keep the item alive; the destructor
    // invalidates it.
    m_streamTimer = Environment::current().runLoop().scheduleTimer(kItemStreamTick, true, [weak](Timer&) {
        if (auto self = weak.lock()) self->streamTick();
    });
}

void AudioVisualPlayerItem::streamTick() {
    if (!m_stream) return;
    // Keeps the item alive through the tick, as views and observers called below may drop the last
    // outside reference.
    auto keep = shared_from_this();
    const auto state = m_stream->state();
    if (state == MediaDecoder::State::Failed) {
        // Failure stops the polling and drops the stream; the status check stops a second fail().
        m_streamTimer->invalidate();
        m_stream = nullptr;
        if (m_status != PlayerItemStatus::Failed) fail();
        return;
    }
    if (state == MediaDecoder::State::Opening) return;
    // The first tick past Opening makes the item ready; a non-positive duration is passed as NaN,
    // which leaves the duration invalid.
    if (m_status == PlayerItemStatus::Unknown) {
        const double duration = m_stream->info().duration;
        becomeReady(duration > 0 ? duration : std::nan(""));
    }
    const double now = currentTime().seconds();
    if (auto picture = m_stream->frameAt(now)) {
        for (const auto& w : m_pictureViews) {
            if (auto view = w.lock()) view->setImage(picture);
        }
    }
    // Loaded time is reported in whole seconds, and only when that number changes: 2.9 s decoded
    // stays 2 until 3.0.
    const int loaded = static_cast<int>(m_stream->decodedUpTo());
    if (loaded != m_loadedSeconds) {
        m_loadedSeconds = loaded;
        setLoadedTimeRange(0, loaded);
    }
    // Ends playback once the position reaches both the duration and the last frame's time; the
    // 1e-9 absorbs rounding.
    if (state == MediaDecoder::State::Ended && m_playing && m_duration.isValid() &&
        now + 1e-9 >= std::max(m_duration.seconds(), m_stream->lastFrameTime())) {
        playToEnd();
    }
}

MediaTime AudioVisualPlayerItem::currentTime() const {
    double t = m_time;
    // Elapsed time counts only while moving(), and the result is clamped to the duration when it
    // is known: base 4, 3 s elapsed and duration 5 give 5.
    if (moving()) t += Environment::current().now() - m_since;
    if (m_duration.isValid()) t = std::min(t, m_duration.seconds());
    return MediaTime::withSeconds(std::max(t, 0.0));
}

void AudioVisualPlayerItem::addObserver(const std::shared_ptr<const void>& observer, Property property,
                                        Observer handler) {
    if (!observer || !handler) return;
    // The raw pointer serves as identity, so removeObserver needs no live shared_ptr. The handler
    // is boxed in a shared_ptr so notify can tell whether it was removed meanwhile.
    m_observers.push_back({observer, observer.get(), property, std::make_shared<Observer>(std::move(handler))});
}

void AudioVisualPlayerItem::removeObserver(const void* observer, Property property) {
    // Removes every entry of that observer for that property, duplicates included.
    std::erase_if(m_observers, [&](const Entry& e) { return e.identity == observer && e.property == property; });
}

void AudioVisualPlayerItem::becomeReady(double durationSeconds) {
    // The position is read under the old status before m_since restarts, so elapsed time is kept
    // and counting goes on from now.
    const double before = currentTime().seconds();
    m_status = PlayerItemStatus::ReadyToPlay;
    // An infinite or NaN duration gives an invalid MediaTime, and a negative one becomes zero.
    m_duration = std::isfinite(durationSeconds) ? MediaTime::withSeconds(itemSeconds(durationSeconds)) : MediaTime{};
    m_time = before;
    m_since = Environment::current().now();
    notify(Property::Status);
}

void AudioVisualPlayerItem::fail() {
    // Freezes the position reached before the status turns Failed.
    m_time = currentTime().seconds();
    m_status = PlayerItemStatus::Failed;
    notify(Property::Status);
}

void AudioVisualPlayerItem::setLoadedTimeRange(double startSeconds, double durationSeconds) {
    // Replaces, not appends: one range from the start over the loaded length.
    m_loaded = {
        {MediaTime::withSeconds(itemSeconds(startSeconds)), MediaTime::withSeconds(itemSeconds(durationSeconds))}};
    notify(Property::LoadedTimeRanges);
}

void AudioVisualPlayerItem::playToEnd() {
    // Keeps the item alive, since receivers of the notification may release it.
    auto keep = shared_from_this();
    setPlaying(false);
    if (m_duration.isValid()) m_time = m_duration.seconds();
    Environment::current().notifications().post(kPlayerItemDidPlayToEndTimeNotification, Value(), this);
}

void AudioVisualPlayerItem::setPlaying(bool playing) {
    // Folds elapsed time into m_time before flipping the flag, so pausing keeps the position
    // reached.
    m_time = currentTime().seconds();
    m_since = Environment::current().now();
    m_playing = playing;
}

void AudioVisualPlayerItem::seek(double seconds) {
    // Negative or non-finite targets become 0, and targets past a known duration clamp to it.
    m_time = itemSeconds(seconds);
    if (m_duration.isValid()) m_time = std::min(m_time, m_duration.seconds());
    m_since = Environment::current().now();
    if (m_stream) m_stream->seek(m_time);
}

void AudioVisualPlayerItem::notify(Property property) {
    // Handlers may drop the last reference to this item.
    auto keep = shared_from_this();
    // Observers may come and go inside a handler: run those registered now.
    std::vector<std::pair<std::weak_ptr<const void>, std::shared_ptr<Observer>>> now;
    // Entries whose observers are gone are dropped first.
    std::erase_if(m_observers, [](const Entry& e) { return e.observer.expired(); });
    for (const auto& e : m_observers) {
        if (e.property == property) now.emplace_back(e.observer, e.handler);
    }
    for (const auto& entry : now) {
        const auto& handler = entry.second;
        // A handler removed by an earlier one in this round is skipped; entries are matched by
        // handler pointer.
        const bool stillThere =
            std::any_of(m_observers.begin(), m_observers.end(), [&](const Entry& e) { return e.handler == handler; });
        if (stillThere && !entry.first.expired()) (*handler)(*this);
    }
}

} // namespace pf
