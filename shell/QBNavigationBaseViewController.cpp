#include "shell/QBNavigationBaseViewController.h"

#include "account/QBUserLoginViewController_ipad.h"
#include "shell/CustomIPadTabView.h"

std::shared_ptr<QBNavigationBaseViewController>
QBNavigationBaseViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBNavigationBaseViewController>(nibName);
}

void QBNavigationBaseViewController::viewDidLoad() { loadSubviews(); }

void QBNavigationBaseViewController::loadSubviews() {
    auto root = view();
    auto sideBar = CustomIPadTabView::initWithHighlightIndex(-1);
    root->addSubview(sideBar);
    auto login = QBUserLoginViewController_ipad::initWithNibName("QBUserLoginViewController_ipad");
    login->setNavBaseController(sharedSelf<QBNavigationBaseViewController>());
    m_nav = pf::NavigationController::create(login);
    m_nav->setNavigationBarHidden(true);
    addChildViewController(m_nav);
    auto navView = m_nav->view();
    const pf::Rect frame = navView->frame();
    navView->setFrame({sideBar->bounds().width(), frame.y(), kNavWidth, frame.height()});
    // The page keeps its width when the tab's view is sized to the screen.
    navView->setAutoresizingMask(pf::Autoresizing::FlexibleHeight);
    root->addSubview(navView);
    m_nav->didMoveToParentViewController(this);
}
