/*
 * Tests a navigation controller with drag-to-go-back on a phone scene. Each push stores a
 * screenshot of the page it covers, and a horizontal drag slides the top page right over a black
 * backdrop holding the last screenshot. A release more than 100 points from where the drag began
 * pops the page after an animation. DragScene stacks two pages over a root, so each test starts
 * with two screenshots, and advance() runs the scene's clock until the timed slides and pops
 * finish.
 */
#include "widgets/XXNavigationController.h"

#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace xx_navigation_controller_test {

// A root and two pages pushed on it, on a 320 by 568 phone.
struct DragScene : tk::TestScene {
    // Pushes without animation so both screenshots exist before any test step.
    DragScene() {
        window->setRootViewController(nav);
        nav->pushViewController(a, false);
        nav->pushViewController(b, false);
    }
    // A drag that begins (at its first movement) at startX and ends at endX.
    void drag(double startX, double endX) {
        // The touch lands 10 points left of startX; the drag begins only at the first movement, so
        // distances are measured from startX.
        ui.touchDown({startX - 10, 300});
        ui.touchMove({startX, 300});
        ui.touchMove({endX, 300});
        ui.touchUp({endX, 300});
    }
    pf::View& page() { return *nav->view(); }

    std::shared_ptr<pf::ViewController> home = pf::ViewController::create();
    std::shared_ptr<XXNavigationController> nav = XXNavigationController::create(home);
    std::shared_ptr<pf::ViewController> a = pf::ViewController::create();
    std::shared_ptr<pf::ViewController> b = pf::ViewController::create();
};

TEST(XXNavigationController, EveryPushKeepsAScreenshotOfThePageItCovers) {
    DragScene s;
    EXPECT_TRUE(s.nav->canDrag());
    ASSERT_EQ(s.nav->screenShotList().size(), 2u);
    const auto& shot = s.nav->screenShotList().back();
    // One screen's picture at scale 2, so its last pixel is (639, 1135).
    EXPECT_EQ(shot->size(), pf::Size(320, 568));
    EXPECT_EQ(shot->scale(), 2);
    EXPECT_NE(shot, s.nav->screenShotList().front());
    // A screen of pixels for each page pushed is made only when drawn.
    EXPECT_FALSE(shot->holdsPixels());
    // Reading a pixel draws the picture, after which it holds pixels.
    EXPECT_EQ(shot->pixelAt(639, 1135), pf::Color::clear());
    EXPECT_TRUE(shot->holdsPixels());
}

TEST(XXNavigationController, ScreenshotFollowsTheDragWithParallax) {
    DragScene s;
    s.ui.touchDown({50, 300});
    s.ui.touchMove({60, 300}); // the drag begins here
    EXPECT_TRUE(s.nav->isMoving());
    auto backdrop = s.nav->backGroundView();
    ASSERT_TRUE(backdrop);
    EXPECT_FALSE(backdrop->isHidden());
    EXPECT_EQ(backdrop->backgroundColor(), pf::Color::black());
    EXPECT_EQ(backdrop->frame(), pf::Rect(0, 0, 320, 568));
    const auto& subs = s.window->subviews();
    auto below = std::find(subs.begin(), subs.end(), backdrop);
    ASSERT_NE(below, subs.end());
    EXPECT_EQ((below + 1)->get(), &s.page()) << "directly below the navigation controller's view";
    auto shot = s.nav->lastScreenShotView();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->superview(), backdrop.get());
    EXPECT_EQ(shot->image(), s.nav->screenShotList().back());
    // The screenshot starts 0.65 × 320 = 208 points to the left.
    EXPECT_EQ(shot->frame(), pf::Rect(-208, 0, 320, 568));

    s.ui.touchMove({110, 300});
    // 110 - 60: 50 points from where the drag began.
    EXPECT_EQ(s.page().frame().x(), 50);
    // The screenshot moves 0.65 times as far as the page, to -175.5.
    EXPECT_EQ(shot->frame(), pf::Rect(0.65 * 50 - 208, 0, 320, 568));
    s.ui.touchMove({30, 300}); // left of the start
    // Movement left of the start is held at 0.
    EXPECT_EQ(s.page().frame().x(), 0);
    EXPECT_EQ(shot->frame().x(), -208);
    s.nav->moveViewWithX(500); // beyond the width
    EXPECT_EQ(s.page().frame().x(), 320);
    EXPECT_NEAR(shot->frame().x(), 0, 1e-9) << "the page below reaches 0 with the top page at the edge";
    // Released at the start point, so the page slides back; 0.3 s later the backdrop hides.
    s.ui.touchUp({60, 300});
    s.advance(0.3);
    EXPECT_FALSE(s.nav->isMoving());
    EXPECT_TRUE(backdrop->isHidden());
}

TEST(XXNavigationController, ReleasingAfter100PointsReturnsAfter101Pops) {
    DragScene s;
    s.drag(60, 160);
    // 100 points is not enough: the page heads back to 0 and b stays on top.
    EXPECT_EQ(s.page().frame().x(), 0);
    EXPECT_TRUE(s.nav->isMoving());
    s.advance(0.3);
    EXPECT_FALSE(s.nav->isMoving());
    EXPECT_TRUE(s.nav->backGroundView()->isHidden());
    EXPECT_EQ(s.nav->topViewController(), s.b);
    EXPECT_EQ(s.nav->screenShotList().size(), 2u);

    s.drag(60, 161);
    // At 101 points the page slides off to the full width of 320 before the pop.
    EXPECT_EQ(s.page().frame().x(), 320);
    s.advance(0.29);
    EXPECT_EQ(s.nav->topViewController(), s.b) << "the pop comes 0.3 s after the release";
    s.advance(0.02);
    EXPECT_EQ(s.nav->topViewController(), s.a);
    EXPECT_EQ(s.b->appearanceState(), pf::AppearanceState::Disappeared);
    EXPECT_EQ(s.page().frame().x(), 0);
    EXPECT_FALSE(s.nav->isMoving());
    // The popped page's screenshot is dropped, leaving only the one taken when a was pushed.
    EXPECT_EQ(s.nav->screenShotList().size(), 1u);
}

TEST(XXNavigationController, NoDragWithTheRootAloneOrCanDragOff) {
    DragScene s;
    s.nav->setCanDrag(false);
    s.drag(60, 250);
    EXPECT_EQ(s.page().frame().x(), 0);
    EXPECT_FALSE(s.nav->isMoving());
    s.advance(0.5);
    EXPECT_EQ(s.nav->topViewController(), s.b);

    s.nav->setCanDrag(true);
    s.nav->popToRootViewControllerAnimated(false);
    s.drag(60, 250);
    EXPECT_EQ(s.page().frame().x(), 0);
    EXPECT_FALSE(s.nav->isMoving());
    // With the root alone, no backdrop is ever made.
    EXPECT_FALSE(s.nav->backGroundView());
}

TEST(XXNavigationController, AnimatedPopSlidesForPointFourSeconds) {
    DragScene s;
    // The animated pop returns no controller at once. The page and screenshot already sit where
    // the slide ends, and the pop itself comes after 0.4 s.
    EXPECT_EQ(s.nav->popViewControllerAnimated(true), nullptr);
    EXPECT_EQ(s.page().frame().x(), 320);
    EXPECT_FALSE(s.nav->backGroundView()->isHidden());
    EXPECT_EQ(s.nav->lastScreenShotView()->frame().x(), 0);
    s.advance(0.39);
    EXPECT_EQ(s.nav->topViewController(), s.b);
    s.advance(0.02);
    EXPECT_EQ(s.nav->topViewController(), s.a);
    EXPECT_EQ(s.page().frame().x(), 0);
    EXPECT_TRUE(s.nav->backGroundView()->isHidden());
    EXPECT_FALSE(s.nav->isMoving());
    EXPECT_EQ(s.nav->screenShotList().size(), 1u);

    // With the root alone an animated pop does nothing.
    s.nav->popViewControllerAnimated(false);
    // The stack is back to the root alone, so this animated pop has no effect.
    s.nav->popViewControllerAnimated(true);
    EXPECT_EQ(s.page().frame().x(), 0);
    s.advance(0.5);
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
}

TEST(XXNavigationController, ScreenshotsStayInStepWithEveryKindOfPop) {
    DragScene s;
    auto c = pf::ViewController::create();
    s.nav->pushViewController(c, false);
    ASSERT_EQ(s.nav->screenShotList().size(), 3u);
    // The first screenshot is kept to check that it survives the pops that follow.
    const auto shotOfRoot = s.nav->screenShotList()[0];

    s.nav->popViewControllerAnimated(false);
    EXPECT_EQ(s.nav->screenShotList().size(), 2u);
    s.nav->pushViewController(pf::ViewController::create(), false);
    // Popping to a removes every screenshot above it, leaving only the first.
    s.nav->popToViewController(s.a.get(), false);
    EXPECT_EQ(s.nav->screenShotList().size(), 1u);
    EXPECT_EQ(s.nav->screenShotList()[0], shotOfRoot);
    s.nav->pushViewController(pf::ViewController::create(), false);
    s.nav->popToRootViewControllerAnimated(true);
    // The animated pop to the root drops every screenshot at once, not when the animation ends.
    EXPECT_TRUE(s.nav->screenShotList().empty());
    s.advance(0.4);

    // A new push: the drag shows the picture taken at that push, the page really below.
    auto d = pf::ViewController::create();
    s.nav->pushViewController(d, false);
    ASSERT_EQ(s.nav->screenShotList().size(), 1u);
    const auto fresh = s.nav->screenShotList()[0];
    // 140 points is past the 100-point threshold, so d is popped.
    s.drag(60, 200);
    EXPECT_EQ(s.nav->lastScreenShotView()->image(), fresh);
    s.advance(0.3);
    EXPECT_EQ(s.nav->topViewController(), s.home);
    EXPECT_TRUE(s.nav->screenShotList().empty());
}

} // namespace xx_navigation_controller_test
