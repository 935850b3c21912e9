/*
 * Checks the interactive pop: a drag from the left edge of a standard navigation controller, and a
 * subclass that feeds a pan anywhere on its view into the platform's own interactive transition.
 * Both work on a stack of root, a and b. A release under half the width with no further motion
 * cancels the pop, and the animation takes the remaining share of 0.35 s.
 */
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationInteractiveTransition.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace navigation_test {

// A navigation controller that pops with a pan anywhere on the page, through the platform's
// own interactive transition (as the phone tabs do).
class FullPagePop final : public pf::NavigationController, public pf::GestureRecognizerDelegate {
public:
    using pf::NavigationController::NavigationController;
    static std::shared_ptr<FullPagePop> create() { return std::make_shared<FullPagePop>(Token{}); }
    bool panEnable = true;
    // Uses the delegate of the built-in edge recognizer as the target of a new pan covering the
    // whole view. It then disables the edge recognizer, so only the new pan starts pops.
    void viewDidLoad() override {
        auto target = std::dynamic_pointer_cast<pf::NavigationInteractiveTransition>(
            interactivePopGestureRecognizer()->delegate().lock());
        auto pan = pf::PanGestureRecognizer::create();
        pan->addTarget(target, &pf::NavigationInteractiveTransition::handleNavigationTransition);
        pan->setDelegate(std::dynamic_pointer_cast<pf::GestureRecognizerDelegate>(sharedSelf<FullPagePop>()));
        view()->addGestureRecognizer(pan);
        interactivePopGestureRecognizer()->setEnabled(false);
    }
    bool gestureRecognizerShouldBegin(pf::GestureRecognizer&) override {
        // Refuses to begin with a single controller, so the root is never popped, or while
        // panEnable is false.
        return viewControllers().size() != 1 && panEnable;
    }
};

struct Scene : tk::TestScene {
    std::shared_ptr<pf::ViewController> a = pf::ViewController::create();
    std::shared_ptr<pf::ViewController> b = pf::ViewController::create();

    // The controller must already have a root, so after this the stack is root, a, b.
    void show(const std::shared_ptr<pf::NavigationController>& nav) {
        window->setRootViewController(nav);
        nav->pushViewController(a, false);
        nav->pushViewController(b, false);
    }
};

TEST(Navigation, EdgePanPopsPastHalfTheWidth) {
    Scene s;
    auto nav = pf::NavigationController::create(pf::ViewController::create());
    s.show(nav);
    // Starting away from the edge does nothing.
    s.ui.pan({100, 300}, {300, 300});
    EXPECT_EQ(nav->topViewController(), s.b);
    // From the edge, released at 100 without moving on: back it goes.
    s.ui.touchDown({5, 300});
    // Starting at x 5 and moving to 105 shifts b's view by 100.
    s.ui.touchMove({50, 300});
    s.ui.touchMove({105, 300});
    EXPECT_TRUE(nav->isInteractivePopInProgress());
    EXPECT_EQ(s.b->view()->frame().x(), 100);
    EXPECT_EQ(s.a->view()->superview(), nav->view().get()) << "the page below shows";
    // A repeat move at the same point leaves no motion at release. At 100 of 320 the pop is
    // cancelled.
    s.ui.touchMove({105, 300});
    s.ui.touchUp({105, 300});
    EXPECT_EQ(s.b->view()->frame().x(), 0);
    // The cancel animates back over 100 of 320 points: 0.35 × 100 / 320 ≈ 0.109 s.
    s.advance(0.35 * 100 / 320 + 0.001);
    EXPECT_EQ(nav->topViewController(), s.b);
    EXPECT_EQ(s.b->appearanceState(), pf::AppearanceState::Appeared);
    EXPECT_EQ(s.a->view()->superview(), nullptr);
    // Past half the width it pops, in the rest of the transition's time.
    s.ui.pan({5, 300}, {205, 300}, 4);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    s.advance(0.35 * 120 / 320 - 0.001);
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    s.advance(0.002);
    EXPECT_EQ(nav->topViewController(), s.a);
    EXPECT_EQ(s.a->appearanceState(), pf::AppearanceState::Appeared);
    EXPECT_EQ(s.b->appearanceState(), pf::AppearanceState::Disappeared);
}

TEST(Navigation, FullPagePanDrivesThePlatformPop) {
    Scene s;
    auto nav = FullPagePop::create();
    // Gives the subclass a root, so show leaves three controllers, as in the other test.
    nav->pushViewController(pf::ViewController::create(), false);
    s.show(nav);
    nav->panEnable = false;
    s.ui.pan({100, 300}, {300, 300});
    EXPECT_EQ(nav->topViewController(), s.b);
    nav->panEnable = true;
    s.ui.pan({100, 300}, {140, 300}); // still moving right when lifted
    s.advance(1);
    EXPECT_EQ(nav->topViewController(), s.a);
    s.ui.pan({100, 300}, {300, 300});
    s.advance(1);
    // The second pop leaves one controller, so the next pan is refused by
    // gestureRecognizerShouldBegin.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    s.ui.pan({100, 300}, {300, 300});
    EXPECT_FALSE(nav->isInteractivePopInProgress()) << "never with one controller";
}

} // namespace navigation_test
