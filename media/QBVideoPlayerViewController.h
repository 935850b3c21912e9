#pragma once
// The full-screen video player screen, presented modally over the screen that plays a
// video. Presenting it plays its address; while it is shown the phone allows every
// orientation; when it goes it restores the light status bar and dismisses itself.
#include "platform/media/MoviePlayerViewController.h"

#include <memory>
#include <string>

class QBVideoPlayerViewController : public pf::MoviePlayerViewController {
public:
    QBVideoPlayerViewController(Token token, const std::string& url) : pf::MoviePlayerViewController(token, url) {}
    static std::shared_ptr<QBVideoPlayerViewController> initWithContentURL(const std::string& url);

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};
