#include "media/QBVideoPlayerViewController.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"
#include "shell/AppDelegate.h"

std::shared_ptr<QBVideoPlayerViewController> QBVideoPlayerViewController::initWithContentURL(const std::string& url) {
    return pf::MoviePlayerViewController::make<QBVideoPlayerViewController>(url);
}

void QBVideoPlayerViewController::viewWillAppear(bool animated) {
    pf::MoviePlayerViewController::viewWillAppear(animated);
    if (auto app = AppDelegate::shared()) app->setPlayFinished(false);
}

void QBVideoPlayerViewController::viewDidDisappear(bool animated) {
    pf::MoviePlayerViewController::viewDidDisappear(animated);
    if (!pf::isPad() && pf::Environment::current().device().systemVersionNumber() >= 7.0)
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    if (presentingViewController()) dismissViewControllerAnimated(true);
}
