/*
 * Checks that JCNavigationController's full-page pan pops only when panEnable is set and the stack
 * holds at least two controllers, driving real touches through the scene's UI and advancing time
 * so transitions finish. A second test checks that XHBaseNavigationController hides the bottom bar
 * on every push after the first, and that it and XHBaseTabBarController both refuse autorotation
 * and report the same orientation values.
 */
#include "widgets/JCNavigationController.h"
#include "widgets/XHBaseNavigationController.h"
#include "widgets/XHBaseTabBarController.h"

#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace jc_navigation_controller_test {

// home is declared before nav, so it already exists when nav is built from it; the constructor
// then makes nav the window's root so scene touches reach its recognizers.
struct PanScene : tk::TestScene {
    PanScene() { window->setRootViewController(nav); }
    std::shared_ptr<pf::ViewController> home = pf::ViewController::create();
    std::shared_ptr<JCNavigationController> nav = JCNavigationController::create(home);
};

TEST(JCNavigationController, FullPagePanPopsOnlyWithTwoControllersAndPanEnable) {
    PanScene s;
    EXPECT_FALSE(s.nav->panEnable());
    EXPECT_FALSE(s.nav->interactivePopGestureRecognizer()->isEnabled());
    auto& pan = *s.nav->pagePanRecognizer();

    s.nav->setPanEnable(true);
    // With only home on the stack the pan is refused even though panEnable is on, so the drag that
    // follows leaves home on top.
    EXPECT_FALSE(s.nav->gestureRecognizerShouldBegin(pan)) << "one child never starts the pan";
    s.ui.pan({100, 300}, {300, 300});
    EXPECT_EQ(s.nav->topViewController(), s.home);

    auto page = pf::ViewController::create();
    s.nav->pushViewController(page, false);
    // Two controllers but panEnable off: the pan is refused again, and advance(0.4) lets any
    // transition run out before checking that page is still on top.
    s.nav->setPanEnable(false);
    EXPECT_FALSE(s.nav->gestureRecognizerShouldBegin(pan));
    s.ui.pan({100, 300}, {300, 300});
    s.advance(0.4);
    EXPECT_EQ(s.nav->topViewController(), page);

    s.nav->setPanEnable(true);
    EXPECT_TRUE(s.nav->gestureRecognizerShouldBegin(pan));
    // Away from the edge, through the platform's own interactive pop.
    s.ui.touchDown({100, 300});
    // A 50-point move from x 100 to x 150 shifts page's frame by the same 50, so the interactive
    // pop tracks the finger.
    s.ui.touchMove({150, 300});
    EXPECT_TRUE(s.nav->isInteractivePopInProgress());
    EXPECT_EQ(page->view()->frame().x(), 50);
    s.ui.touchMove({300, 300});
    s.ui.touchUp({300, 300});
    // Advancing past the transition lets appearance callbacks run, so page reports Disappeared
    // once home is back on top.
    s.advance(0.4);
    EXPECT_EQ(s.nav->topViewController(), s.home);
    EXPECT_EQ(page->appearanceState(), pf::AppearanceState::Disappeared);
}

TEST(XHBaseNavigationController, PushedPagesHideTheBottomBarAndEverythingStaysPortrait) {
    tk::TestEnvironment t;
    auto root = pf::ViewController::create();
    auto nav = XHBaseNavigationController::create();
    nav->pushViewController(root, false);
    EXPECT_FALSE(root->hidesBottomBarWhenPushed()) << "the first controller of an empty stack keeps its bar";
    auto page = pf::ViewController::create();
    nav->pushViewController(page, false);
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    EXPECT_EQ(nav->preferredStatusBarStyle(), pf::StatusBarStyle::LightContent);
    auto tabs = XHBaseTabBarController::create();
    // Both controllers are cast to the base type so one loop checks the orientation answers they
    // must share.
    for (const pf::ViewController* c :
         {static_cast<pf::ViewController*>(nav.get()), static_cast<pf::ViewController*>(tabs.get())}) {
        EXPECT_FALSE(c->shouldAutorotate());
        EXPECT_EQ(c->supportedInterfaceOrientations(), 2u);
        EXPECT_EQ(c->preferredInterfaceOrientationForPresentation(), 1);
    }
}

} // namespace jc_navigation_controller_test
