#pragma once
// The notification names of the players, spelled as the platform spells them, since screens
// observe them by name. Every one is posted with the player (or player item) as its sender.
namespace pf {

// Movie player controller.
inline constexpr const char* kMoviePlayerLoadStateDidChangeNotification = "MPMoviePlayerLoadStateDidChangeNotification";
inline constexpr const char* kMoviePlayerPlaybackStateDidChangeNotification =
    "MPMoviePlayerPlaybackStateDidChangeNotification";
// User info: the finish reason (a number) under kMoviePlayerPlaybackDidFinishReasonUserInfoKey.
inline constexpr const char* kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* kMoviePlayerPlaybackDidFinishReasonUserInfoKey =
    "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
inline constexpr const char* kMovieDurationAvailableNotification = "MPMovieDurationAvailableNotification";
inline constexpr const char* kMoviePlayerWillEnterFullscreenNotification =
    "MPMoviePlayerWillEnterFullscreenNotification";
inline constexpr const char* kMoviePlayerDidEnterFullscreenNotification = "MPMoviePlayerDidEnterFullscreenNotification";
inline constexpr const char* kMoviePlayerWillExitFullscreenNotification = "MPMoviePlayerWillExitFullscreenNotification";
inline constexpr const char* kMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
// The same full-screen moments under the names the platform's inner movie view posts them.
inline constexpr const char* kMovieControllerDidEnterFullscreenNotification =
    "UIMoviePlayerControllerDidEnterFullscreenNotification";
inline constexpr const char* kMovieControllerWillExitFullscreenNotification =
    "UIMoviePlayerControllerWillExitFullscreenNotification";

// Audio-visual player item.
inline constexpr const char* kPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";

} // namespace pf
