/*
 * Lays out a side-bar tab. The side bar goes at the left, and the navigation controller's view is
 * placed at the side bar's right edge, as a child controller of this screen.
 */
#include "shell/SideBarColumnScreen.h"

#include "shell/CustomIPadTabView.h"

void SideBarColumnScreen::loadColumn(int sideBarRow, const std::shared_ptr<pf::ViewController>& first) {
    auto root = view();
    auto sideBar = CustomIPadTabView::initWithHighlightIndex(sideBarRow);
    root->addSubview(sideBar);
    m_nav = pf::NavigationController::create(first);
    m_nav->setNavigationBarHidden(true);
    // The controller is added as a child before its view joins the tree, and it is told it has
    // moved only after its view is in place.
    addChildViewController(m_nav);
    auto navView = m_nav->view();
    const pf::Rect frame = navView->frame();
    // x starts where the side bar's width ends. The column keeps the y and height its view already
    // had.
    navView->setFrame({sideBar->bounds().width(), frame.y(), kNavWidth, frame.height()});
    // The column keeps its width when the tab's view is sized to the screen.
    navView->setAutoresizingMask(pf::Autoresizing::FlexibleHeight);
    root->addSubview(navView);
    m_nav->didMoveToParentViewController(this);
}
