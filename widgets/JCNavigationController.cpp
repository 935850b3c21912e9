/*
 * Replaces the edge-swipe back gesture with a full-page pan that calls the same transition
 * handler.
 */
#include "widgets/JCNavigationController.h"

#include "platform/ui/NavigationInteractiveTransition.h"

void JCNavigationController::viewDidLoad() {
    pf::NavigationController::viewDidLoad();
    // The edge gesture's own handler, driven by a pan over the whole page instead.
    auto target = std::dynamic_pointer_cast<pf::NavigationInteractiveTransition>(
        interactivePopGestureRecognizer()->delegate().lock());
    m_pan = pf::PanGestureRecognizer::create();
    if (target) m_pan->addTarget(target, &pf::NavigationInteractiveTransition::handleNavigationTransition);
    std::shared_ptr<pf::GestureRecognizerDelegate> self = sharedSelf<JCNavigationController>();
    m_pan->setDelegate(self);
    view()->addGestureRecognizer(m_pan);
    interactivePopGestureRecognizer()->setEnabled(false);
}

bool JCNavigationController::gestureRecognizerShouldBegin(pf::GestureRecognizer&) {
    // With only the root on the stack there is nothing to pop.
    if (viewControllers().size() == 1) return false;
    return m_panEnable;
}
