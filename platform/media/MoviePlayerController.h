#pragma once
// The movie player. Its current time moves with the environment's clock while it plays.
// When the environment decodes media (MediaDecoder::isEnabled), play opens the address on a
// worker thread: the stream gives the load state (Playable once pictures are decoded, Stalled
// while they stop coming), the duration, the natural size and the end ("did finish" with
// reason ended, or error with the reason's text under "error"), and the view shows the
// picture due at the current time, placed by the scaling mode, under the platform's controls
// for the control style (MovieControlsView). The hooks below do what a stream or its user
// would, for tests and the console host, each posting the notifications the platform posts,
// with the player as their sender.
//
// play, pause and the hooks post at once. stop posts the playback state change at once, but
// "did finish" only on a later turn of the loop, as the platform does: an observer may drop
// the player in its handler.
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace pf {

enum class MoviePlaybackState { Stopped = 0, Playing, Paused, Interrupted, SeekingForward, SeekingBackward };

// A mask: Playable and PlaythroughOK may come together.
using MovieLoadState = unsigned;
namespace MovieLoad {
constexpr MovieLoadState Unknown = 0;
constexpr MovieLoadState Playable = 1u << 0;
constexpr MovieLoadState PlaythroughOK = 1u << 1;
constexpr MovieLoadState Stalled = 1u << 2;
} // namespace MovieLoad

enum class MovieSourceType { Unknown = 0, File = 1, Streaming = 2 };
enum class MovieControlStyle { None = 0, Embedded = 1, Fullscreen = 2 };
enum class MovieRepeatMode { None = 0, One = 1 };
enum class MovieFinishReason { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };
enum class MovieScalingMode { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };

class ImageView;
class MediaDecoder;
class MovieControlsView;
class Timer;

class MoviePlayerController : public std::enable_shared_from_this<MoviePlayerController> {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<MoviePlayerController> initWithContentURL(const std::string& url);
    // The newest player still alive, or nullptr.
    static std::shared_ptr<MoviePlayerController> newest();
    MoviePlayerController(Token, std::string url);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    // The movie's view (black, the picture and the controls inside); place it and size it as
    // any view.
    const std::shared_ptr<View>& view() const { return m_view; }

    const std::string& contentURL() const { return m_url; }
    // Another address starts over: stopped, nothing loaded, time and duration 0. The same
    // address changes nothing.
    void setContentURL(const std::string& url);
    MovieSourceType movieSourceType() const { return m_sourceType; }
    void setMovieSourceType(MovieSourceType t) { m_sourceType = t; }
    MovieControlStyle controlStyle() const { return m_controlStyle; }
    void setControlStyle(MovieControlStyle s);
    MovieScalingMode scalingMode() const { return m_scalingMode; }
    void setScalingMode(MovieScalingMode mode);
    // Pixels of the stream's pictures; zero until known.
    Size naturalSize() const { return m_naturalSize; }
    MovieRepeatMode repeatMode() const { return m_repeatMode; }
    void setRepeatMode(MovieRepeatMode m) { m_repeatMode = m; }
    bool shouldAutoplay() const { return m_autoplay; }
    void setShouldAutoplay(bool on) { m_autoplay = on; }

    bool isFullscreen() const { return m_fullscreen; }
    // A change posts the will and did notifications of entering or leaving full screen (the
    // user's full-screen button does the same).
    void setFullscreen(bool on, bool animated = false);

    // Opens the stream first when the environment decodes media.
    void play();
    void pause();
    // Back to the start; "did finish" (the user ended it) follows on a later turn, unless
    // the player was stopped already.
    void stop();

    MoviePlaybackState playbackState() const { return m_playbackState; }
    MovieLoadState loadState() const { return m_loadState; }
    // Seconds; it moves with the clock while playing, up to the duration when one is known
    // (around again with repeat mode One).
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    // Seconds; 0 until known.
    double duration() const { return m_duration; }

    // Hooks: what the stream does. Each posts its notification when the value changes.
    void changeLoadState(MovieLoadState state);
    void changePlaybackState(MoviePlaybackState state);
    void makeDurationAvailable(double seconds);
    // Playback ends for the reason: the player stops and posts "did finish" now (with the
    // error's text under "error" when one is given).
    void finishPlayback(MovieFinishReason reason, const std::string& error = {});

    // The controls over the picture (hidden for style None).
    const std::shared_ptr<MovieControlsView>& controlsView() const { return m_controls; }

private:
    void openStream();
    void closeStream();
    void streamTick();
    void updateControls();
    bool isLive() const;
    void setPlaybackState(MoviePlaybackState state);
    void post(const char* name);
    void postFinish(MovieFinishReason reason, const std::string& error = {});

    std::string m_url;
    std::shared_ptr<View> m_view;
    MovieSourceType m_sourceType = MovieSourceType::Unknown;
    std::shared_ptr<ImageView> m_picture;
    std::shared_ptr<MovieControlsView> m_controls;
    std::unique_ptr<MediaDecoder> m_stream;
    std::shared_ptr<Timer> m_streamTimer;
    bool m_waitingForData = false; // the time holds until pictures come
    bool m_streamOpened = false;
    Size m_naturalSize;
    MovieScalingMode m_scalingMode = MovieScalingMode::AspectFit;
    MovieControlStyle m_controlStyle = MovieControlStyle::Embedded;
    MovieRepeatMode m_repeatMode = MovieRepeatMode::None;
    bool m_autoplay = true;
    bool m_fullscreen = false;
    MoviePlaybackState m_playbackState = MoviePlaybackState::Stopped;
    MovieLoadState m_loadState = MovieLoad::Unknown;
    double m_duration = 0;
    double m_time = 0;  // the time at m_since
    double m_since = 0; // clock date m_time was taken at
};

using MoviePlayerControllerPtr = std::shared_ptr<MoviePlayerController>;

} // namespace pf
