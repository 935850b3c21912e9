#pragma once
// The live stream's player in its movie area, as both live tabs run it. The play button gives
// way to the indicator until the stream's load state has the Playable bit (whatever else is
// set); then the player's view shows over both. A player that was stopped and let go of may
// still report its end later: that report is not about the player playing now.
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class LivePlayer {
public:
    // The movie area of that size with its picture, and the play button and the indicator
    // centred in it (the play button's action is the screen's to add).
    explicit LivePlayer(const pf::Size& size);

    const std::shared_ptr<pf::View>& movieView() const { return m_movieView; }
    const std::shared_ptr<pf::Button>& playButton() const { return m_playButton; }
    const std::shared_ptr<pf::ActivityIndicatorView>& indicatorView() const { return m_indicatorView; }
    const pf::MoviePlayerControllerPtr& mpController() const { return m_mpController; }

    // A new player of the stream replaces any other, hidden until playable.
    void play();
    void removeMPController();
    void showPlayButton();
    void hidePlayButton();
    void loadStateDidChange();
    void playbackStateDidChange();
    // Removes the player and shows the play button, unless the sender was let go of before.
    void playbackDidFinish(const void* sender);

private:
    bool isDroppedPlayer(const void* sender) const;

    std::shared_ptr<pf::View> m_movieView;
    std::shared_ptr<pf::Button> m_playButton;
    std::shared_ptr<pf::ActivityIndicatorView> m_indicatorView;
    pf::MoviePlayerControllerPtr m_mpController;
    std::vector<std::weak_ptr<pf::MoviePlayerController>> m_droppedPlayers;
};
