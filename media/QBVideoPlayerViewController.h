#pragma once
// The full-screen video player screen, presented modally over the screen that plays a
// video. Presenting it plays its address; while it is shown the phone allows every
// orientation; when it goes it restores the status bar and dismisses itself. It never lets
// the phone back to portrait itself: its presenters do that on the finish notification.
#include "platform/media/MoviePlayerViewController.h"

#include <memory>
#include <string>

class QBVideoPlayerViewController : public pf::MoviePlayerViewController {
public:
    QBVideoPlayerViewController(Token token, const std::string& url) : pf::MoviePlayerViewController(token, url) {}
    static std::shared_ptr<QBVideoPlayerViewController> initWithContentURL(const std::string& url);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotate() const override { return true; }

    // The player's view over the application frame; the player works out the source kind.
    static void setupMovie(pf::MoviePlayerController& player);
};
