#include "content/tablet/QBNewsIPadViewController.h"

#include "platform/foundation/Environment.h"
#include "shell/AppDelegate.h"

QBNewsIPadViewController::~QBNewsIPadViewController() {
    if (m_backTimer) m_backTimer->invalidate();
}

std::shared_ptr<QBNewsIPadViewController> QBNewsIPadViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBNewsIPadViewController>(nibName);
}

void QBNewsIPadViewController::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPadBars(1, true);
    if (pf::Environment::current().device().systemVersionNumber() < 8.0) return;
    m_backTimer = pf::Environment::current().runLoop().after(kBackDelay, [] {
        if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(1);
    });
}
