#include "media/QBVideoPlayerViewController.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "shell/AppDelegate.h"

std::shared_ptr<QBVideoPlayerViewController> QBVideoPlayerViewController::initWithContentURL(const std::string& url) {
    return pf::MoviePlayerViewController::make<QBVideoPlayerViewController>(url);
}

void QBVideoPlayerViewController::viewDidLoad() {
    pf::MoviePlayerViewController::viewDidLoad();
    setupMovie(*moviePlayer());
}

void QBVideoPlayerViewController::setupMovie(pf::MoviePlayerController& player) {
    player.view()->setFrame(pf::Screen::mainScreen().applicationFrame());
    player.setMovieSourceType(pf::MovieSourceType::Unknown);
}

void QBVideoPlayerViewController::viewWillAppear(bool animated) {
    pf::MoviePlayerViewController::viewWillAppear(animated);
    if (auto app = AppDelegate::shared()) app->setPlayFinished(false);
}

void QBVideoPlayerViewController::viewDidDisappear(bool animated) {
    pf::MoviePlayerViewController::viewDidDisappear(animated);
    if (pf::Environment::current().device().systemVersionNumber() >= 7.0)
        pf::Application::shared().setStatusBarStyle(pf::isPad() ? pf::StatusBarStyle::Default
                                                                : pf::StatusBarStyle::LightContent);
    // Already gone when it disappears by a dismissal: a second one has no effect.
    if (presentingViewController()) dismissViewControllerAnimated(true);
}
