/*
 * Adds drag-to-go-back to a navigation controller: a rightward pan slides the whole top page off
 * over a picture of the page below, which trails behind at kParallax speed. Each push first
 * captures the current view, so the screenshot list holds one picture per covered controller, and
 * syncScreenShots trims it after any pop. A slide starts with prepareSlide, which puts a black
 * background and the newest screenshot behind the view. moveViewWithX then follows the finger
 * until slideOut pops the page or slideBack restores it. Animated pops play the same slide, and
 * m_isMoving marks a slide in progress.
 */
#include "widgets/XXNavigationController.h"

#include "platform/ui/Screen.h"

#include <algorithm>

double XXNavigationController::screenWidth() const { return pf::Screen::mainScreen().bounds().width(); }

double XXNavigationController::screenHeight() const { return pf::Screen::mainScreen().bounds().height(); }

void XXNavigationController::viewDidLoad() {
    pf::NavigationController::viewDidLoad();
    auto pan = pf::PanGestureRecognizer::create();
    pan->addTarget(sharedSelf<XXNavigationController>(), &XXNavigationController::paningGestureReceive);
    view()->addGestureRecognizer(pan);
}

const std::vector<std::shared_ptr<pf::Image>>& XXNavigationController::screenShotList() {
    syncScreenShots();
    return m_screenShotList;
}

// The screenshot at index i shows controller i as it was when i + 1 was pushed on it; pops of
// any kind leave the pictures of the controllers still below the top.
void XXNavigationController::syncScreenShots() {
    // With three controllers, below is 2; an empty stack gives 0 instead of wrapping size() - 1.
    size_t below = viewControllers().empty() ? 0 : viewControllers().size() - 1;
    // Only shrinks the list; a missing picture is never filled in.
    if (m_screenShotList.size() > below) m_screenShotList.resize(below);
}

std::shared_ptr<pf::Image> XXNavigationController::capture() {
    auto v = viewIfLoaded();
    // With no loaded view, a blank screen-sized image takes the picture's place.
    if (!v)
        return pf::Image::blank(pf::Screen::mainScreen().bounds().size, pf::Screen::mainScreen().scale(),
                                "snapshot of " + className());
    return v->snapshot(v->isOpaque(), 0);
}

void XXNavigationController::pushViewController(const std::shared_ptr<pf::ViewController>& controller, bool animated) {
    // Rejected controllers take no screenshot, so the list stays one shorter than the stack.
    if (!controller || controller->parentViewController() || controller.get() == this) return;
    syncScreenShots();
    // Captured before the push, so the picture shows the page about to be covered.
    m_screenShotList.push_back(capture());
    pf::NavigationController::pushViewController(controller, animated);
    // Trims the new picture again if the base push did not grow the stack.
    syncScreenShots();
}

std::shared_ptr<pf::ViewController> XXNavigationController::popViewControllerAnimated(bool animated) {
    if (animated) {
        popAnimation();
        // The pop happens when the slide ends, so there is no controller to return yet.
        return nullptr;
    }
    auto popped = pf::NavigationController::popViewControllerAnimated(false);
    syncScreenShots();
    return popped;
}

void XXNavigationController::prepareSlide() {
    auto v = view();
    if (!m_backGroundView) {
        m_backGroundView = pf::View::create({0, 0, v->frame().width(), v->frame().height()});
        m_backGroundView->setName("backGroundView");
        m_backGroundView->setBackgroundColor(pf::Color::black());
    }
    // Placed below the view so it shows through as the view moves right.
    if (auto parent = v->superviewShared()) parent->insertSubviewBelow(m_backGroundView, v.get());
    m_backGroundView->setHidden(false);
    if (m_lastScreenShotView) m_lastScreenShotView->removeFromSuperview();
    syncScreenShots();
    // Starts offset by the parallax, e.g. width 400 gives x = -260.
    m_lastScreenShotView = pf::ImageView::create({-kParallax * screenWidth(), 0, v->frame().width(), screenHeight()});
    m_lastScreenShotView->setName("lastScreenShotView");
    if (!m_screenShotList.empty()) m_lastScreenShotView->setImage(m_screenShotList.back());
    m_backGroundView->addSubview(m_lastScreenShotView);
}

void XXNavigationController::moveViewWithX(float x) {
    auto v = view();
    // Keeps the page between its resting place and fully off the right edge.
    double clamped = std::clamp(static_cast<double>(x), 0.0, v->frame().width());
    pf::Rect f = v->frame();
    f.origin.x = clamped;
    v->setFrame(f);
    if (m_lastScreenShotView) {
        // With width 400, x 0 puts the picture at -260 and x 400 puts it at 0, so it lands just as
        // the page leaves.
        m_lastScreenShotView->setFrame({kParallax * clamped - kParallax * screenWidth(), 0, f.width(), screenHeight()});
    }
}

void XXNavigationController::resetViewX() {
    auto v = view();
    pf::Rect f = v->frame();
    f.origin.x = 0;
    v->setFrame(f);
}

void XXNavigationController::gestureAnimation(bool animated) {
    syncScreenShots();
    // The newest picture shows the controller being uncovered, which no longer needs one after the
    // pop.
    if (!m_screenShotList.empty()) m_screenShotList.pop_back();
    pf::NavigationController::popViewControllerAnimated(animated);
    syncScreenShots();
}

void XXNavigationController::popAnimation() {
    // Nothing to slide back to with one controller.
    if (viewControllers().size() <= 1) return;
    prepareSlide();
    slideOut(kPopSlideDuration, view()->frame().width(), true);
}

// Slides the top screen off to the right, then pops it.
void XXNavigationController::slideOut(double duration, double width, bool hideBackground) {
    auto self = sharedSelf<XXNavigationController>();
    pf::View::animate(
        duration, [self, width] { self->moveViewWithX(static_cast<float>(width)); },
        [self, hideBackground](bool) {
            self->gestureAnimation(false);
            // The pop leaves the view shifted off-screen, so it is moved back to show the new top
            // page.
            self->resetViewX();
            self->m_isMoving = false;
            if (hideBackground) self->m_backGroundView->setHidden(true);
        });
}

// Slides the top screen back in place: the drag did not pop it.
void XXNavigationController::slideBack() {
    auto self = sharedSelf<XXNavigationController>();
    pf::View::animate(
        kDragSlideDuration, [self] { self->moveViewWithX(0); },
        [self](bool) {
            self->m_isMoving = false;
            self->m_backGroundView->setHidden(true);
        });
}

void XXNavigationController::paningGestureReceive(pf::PanGestureRecognizer& recognizer) {
    // Pans are ignored with fewer than two controllers or while dragging is off.
    if (viewControllers().size() < 2 || !m_canDrag) return;
    const pf::Point point = recognizer.locationInView(nullptr);
    switch (recognizer.state()) {
    case pf::GestureState::Began:
        m_isMoving = true;
        m_startPoint = point;
        prepareSlide();
        break;
    case pf::GestureState::Ended:
        // Start x 50 and end x 180 gives 130 > 100, so the page pops; end x 120 gives 70 and it
        // slides back.
        if (point.x - m_startPoint.x > kDragPopDistance) slideOut(kDragSlideDuration, screenWidth(), false);
        else slideBack();
        // Returns so the final move below does not fight the animation.
        return;
    case pf::GestureState::Cancelled: slideBack(); return;
    default: break;
    }
    // Changed pans land here; a leftward drag gives a negative offset that clamps to 0.
    if (m_isMoving) moveViewWithX(static_cast<float>(point.x - m_startPoint.x));
}
