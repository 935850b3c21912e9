#include "account/QBSettingNavigationViewController_ipad.h"

#include "account/QBSettingViewController_iPad.h"
#include "platform/foundation/Environment.h"
#include "shell/CustomIPadTabView.h"

std::shared_ptr<QBSettingNavigationViewController_ipad>
QBSettingNavigationViewController_ipad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBSettingNavigationViewController_ipad>(nibName);
}

void QBSettingNavigationViewController_ipad::loadSubviews() {
    auto root = view();
    auto sideBar = CustomIPadTabView::initWithHighlightIndex(kSideBarRow);
    root->addSubview(sideBar);
    const bool seven = pf::Environment::current().device().systemVersionNumber() >= 7.0;
    auto page = QBSettingViewController_iPad::initWithNibName(seven ? QBSettingViewController_iPad::kLayoutSeven
                                                                    : QBSettingViewController_iPad::kLayout);
    m_nav = pf::NavigationController::create(page);
    m_nav->setNavigationBarHidden(true);
    addChildViewController(m_nav);
    auto navView = m_nav->view();
    const pf::Rect frame = navView->frame();
    navView->setFrame({sideBar->bounds().width(), frame.y(), kNavWidth, frame.height()});
    // The column keeps its width when the tab's view is sized to the screen.
    navView->setAutoresizingMask(pf::Autoresizing::FlexibleHeight);
    root->addSubview(navView);
    m_nav->didMoveToParentViewController(this);
}
