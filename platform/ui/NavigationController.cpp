#include "platform/ui/NavigationController.h"

#include "platform/ui/NavigationInteractiveTransition.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"

#include <algorithm>

namespace pf {

NavigationController::NavigationController(Token token, const std::shared_ptr<ViewController>& root)
    : ViewController(token), m_transition(NavigationInteractiveTransition::create(*this)),
      m_popRecognizer(PanGestureRecognizer::create()) {
    m_popRecognizer->setDelegate(m_transition);
    m_popRecognizer->addTarget(m_transition, &NavigationInteractiveTransition::handleNavigationTransition);
    if (root) {
        addChildViewController(root);
        root->didMoveToParentViewController(this);
    }
}

NavigationController::~NavigationController() { m_transition->ownerGone(); }

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    const auto& stack = childViewControllers();
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto p = presentedViewController()) return p;
    return topViewController();
}

void NavigationController::loadView() {
    auto v = View::create(Screen::mainScreen().bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_bar = View::create(Rect(0, 20, v->bounds().width(), kBarHeight));
    m_bar->setName("navigationBar");
    m_bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    m_bar->setHidden(m_barHidden);
    v->addSubview(m_bar);
    v->addGestureRecognizer(m_popRecognizer);
    setView(v);
    showTopView();
}

bool NavigationController::onScreen() const {
    return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

void NavigationController::showTopView() {
    auto container = viewIfLoaded();
    if (!container) return;
    for (int guard = 0; guard < 16; ++guard) {
        auto top = topViewController();
        if (!top) break;
        auto v = top->view(); // may push or pop while loading
        if (top != topViewController()) continue;
        for (const auto& c : childViewControllers()) {
            if (c != top && c->viewIfLoaded() && c->viewIfLoaded()->superview() == container.get()) {
                c->viewIfLoaded()->removeFromSuperview();
            }
        }
        if (v->superview() != container.get()) {
            v->setFrame(container->bounds());
            container->insertSubviewBelow(v, m_bar.get());
        }
        break;
    }
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance() const {
    auto top = topViewController();
    if (!top) return {};
    return {top};
}

void NavigationController::finishSwap(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to) {
    auto container = viewIfLoaded();
    if (container && from && from != topViewController() && from->viewIfLoaded() &&
        from->viewIfLoaded()->superview() == container.get()) {
        from->viewIfLoaded()->removeFromSuperview();
    }
    showTopView();
    if (from) from->endAppearanceTransition();
    // While this controller is itself still appearing, its own end passes the call on.
    if (to && appearanceState() == AppearanceState::Appeared) to->endAppearanceTransition();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    if (!controller || controller->parentViewController() || controller.get() == this) return;
    finishPendingTransition();
    auto keep = sharedSelf<NavigationController>();
    auto from = topViewController();
    addChildViewController(controller);
    auto container = viewIfLoaded();
    if (container) {
        auto v = controller->view();
        if (topViewController() != controller) return; // it pushed another while loading
        v->setFrame(container->bounds());
    }
    bool visible = onScreen();
    if (visible && from) from->beginAppearanceTransition(false, animated);
    if (visible) controller->beginAppearanceTransition(true, animated);
    if (container) container->insertSubviewBelow(controller->view(), m_bar.get());
    controller->didMoveToParentViewController(this);
    if (!visible) {
        finishSwap(from, nullptr);
        return;
    }
    std::weak_ptr<NavigationController> weak = keep;
    runTransition(animated, kTransitionDuration, [weak, from, controller] {
        if (auto self = weak.lock()) self->finishSwap(from, controller);
    });
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (childViewControllers().size() < 2 || m_interactive) return nullptr;
    finishPendingTransition();
    auto keep = sharedSelf<NavigationController>();
    auto from = topViewController();
    auto to = childViewControllers()[childViewControllers().size() - 2];
    bool visible = onScreen();
    auto container = viewIfLoaded();
    if (container) {
        auto v = to->view();
        v->setFrame(container->bounds());
        if (from->viewIfLoaded() && from->viewIfLoaded()->superview() == container.get()) {
            container->insertSubviewBelow(v, from->viewIfLoaded().get());
        } else {
            container->insertSubviewBelow(v, m_bar.get());
        }
    }
    if (visible) {
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    from->willMoveToParentViewController(nullptr);
    from->removeFromParentViewController();
    if (!visible) {
        finishSwap(from, nullptr);
        return from;
    }
    std::weak_ptr<NavigationController> weak = keep;
    runTransition(animated, kTransitionDuration, [weak, from, to] {
        if (auto self = weak.lock()) self->finishSwap(from, to);
    });
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* controller,
                                                                                       bool animated) {
    std::vector<std::shared_ptr<ViewController>> popped;
    const auto& stack = childViewControllers();
    auto it = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == controller; });
    if (it == stack.end() || *it == stack.back()) return popped;
    // Drop the ones in between silently; the top leaves with the usual pop.
    while (childViewControllers().size() >= 2 &&
           childViewControllers()[childViewControllers().size() - 2].get() != controller) {
        auto middle = childViewControllers()[childViewControllers().size() - 2];
        if (middle->viewIfLoaded()) middle->viewIfLoaded()->removeFromSuperview();
        middle->willMoveToParentViewController(nullptr);
        middle->removeFromParentViewController();
        popped.insert(popped.begin(), middle);
    }
    if (auto top = NavigationController::popViewControllerAnimated(animated)) popped.push_back(top);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (childViewControllers().empty()) return {};
    return popToViewController(childViewControllers().front().get(), animated);
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                              bool animated) {
    finishPendingTransition();
    auto keep = sharedSelf<NavigationController>();
    auto from = topViewController();
    auto old = childViewControllers();
    for (auto& c : old) {
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
            if (c != from && c->viewIfLoaded()) c->viewIfLoaded()->removeFromSuperview();
            c->willMoveToParentViewController(nullptr);
            c->removeFromParentViewController();
        }
    }
    // Keep the given order: take the survivors out and add everything back in order.
    for (auto& c : controllers) {
        if (c && c->parentViewController().get() == this) c->removeFromParentViewController();
    }
    for (auto& c : controllers) {
        if (!c || c->parentViewController()) continue;
        addChildViewController(c);
        c->didMoveToParentViewController(this);
    }
    auto to = topViewController();
    if (to == from) return;
    bool visible = onScreen();
    if (auto container = viewIfLoaded(); container && to) {
        auto v = to->view();
        v->setFrame(container->bounds());
        container->insertSubviewBelow(v, m_bar.get());
    }
    if (visible && from) from->beginAppearanceTransition(false, animated);
    if (visible && to) to->beginAppearanceTransition(true, animated);
    if (!visible) {
        finishSwap(from, nullptr);
        return;
    }
    std::weak_ptr<NavigationController> weak = keep;
    runTransition(animated, kTransitionDuration, [weak, from, to] {
        if (auto self = weak.lock()) self->finishSwap(from, to);
    });
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    m_barHidden = hidden;
    if (m_bar) m_bar->setHidden(hidden);
}

InterfaceOrientationMask NavigationController::supportedInterfaceOrientations() const {
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

bool NavigationController::shouldAutorotate() const {
    auto top = topViewController();
    return top ? top->shouldAutorotate() : true;
}

bool NavigationController::beginInteractivePop() {
    if (childViewControllers().size() < 2 || m_interactive) return false;
    finishPendingTransition();
    auto container = viewIfLoaded();
    if (!container) return false;
    m_interactiveFrom = topViewController();
    m_interactiveTo = childViewControllers()[childViewControllers().size() - 2];
    auto v = m_interactiveTo->view();
    v->setFrame(container->bounds());
    container->insertSubviewBelow(v, m_interactiveFrom->view().get());
    m_interactive = true;
    if (onScreen()) {
        m_interactiveFrom->beginAppearanceTransition(false, true);
        m_interactiveTo->beginAppearanceTransition(true, true);
    }
    return true;
}

void NavigationController::updateInteractivePop(double x) {
    if (!m_interactive) return;
    auto v = m_interactiveFrom->view();
    double width = viewIfLoaded()->bounds().width();
    Rect f = v->frame();
    f.origin.x = std::clamp(x, 0.0, width);
    v->setFrame(f);
}

void NavigationController::endInteractivePop(bool commit) {
    if (!m_interactive) return;
    auto from = m_interactiveFrom;
    auto to = m_interactiveTo;
    auto fromView = from->view();
    double width = viewIfLoaded()->bounds().width();
    double done = width > 0 ? fromView->frame().x() / width : 1;
    double duration = kTransitionDuration * (commit ? 1 - done : done);
    bool visible = onScreen();
    if (!commit && visible) {
        from->beginAppearanceTransition(true, true);
        to->beginAppearanceTransition(false, true);
    }
    Rect f = fromView->frame();
    f.origin.x = commit ? width : 0;
    fromView->setFrame(f);
    std::weak_ptr<NavigationController> weak = sharedSelf<NavigationController>();
    m_interactive = false;
    m_interactiveFrom.reset();
    m_interactiveTo.reset();
    runTransition(true, duration, [weak, from, to, commit] {
        auto self = weak.lock();
        if (!self) return;
        auto fv = from->view();
        Rect r = fv->frame();
        r.origin.x = 0;
        fv->setFrame(r);
        if (commit) {
            fv->removeFromSuperview();
            from->willMoveToParentViewController(nullptr);
            from->removeFromParentViewController();
            from->endAppearanceTransition();
            if (self->appearanceState() == AppearanceState::Appeared) to->endAppearanceTransition();
        } else {
            if (to->viewIfLoaded()) to->viewIfLoaded()->removeFromSuperview();
            to->endAppearanceTransition();
            from->endAppearanceTransition();
        }
    });
}

void NavigationInteractiveTransition::handleNavigationTransition(PanGestureRecognizer& pan) {
    if (!m_owner) return;
    auto keep = m_owner->sharedSelf<NavigationController>();
    NavigationController& nav = *m_owner;
    double x = pan.translationInView(nullptr).x;
    switch (pan.state()) {
    case GestureState::Began:
        if (nav.beginInteractivePop()) nav.updateInteractivePop(x);
        break;
    case GestureState::Changed: nav.updateInteractivePop(x); break;
    case GestureState::Ended: {
        double width = nav.viewIfLoaded() ? nav.viewIfLoaded()->bounds().width() : 0;
        nav.endInteractivePop(x > width / 2 || pan.velocityInView(nullptr).x > 0);
        break;
    }
    case GestureState::Cancelled:
    case GestureState::Failed: nav.endInteractivePop(false); break;
    case GestureState::Possible: break;
    }
}

bool NavigationInteractiveTransition::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (!m_owner || m_owner->childViewControllers().size() < 2 || m_owner->isInteractivePopInProgress()) return false;
    if (&recognizer == m_owner->interactivePopGestureRecognizer().get()) {
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        double startX = pan.locationInView(nullptr).x - pan.translationInView(nullptr).x;
        Point start =
            m_owner->viewIfLoaded() ? m_owner->viewIfLoaded()->convertPointFrom({startX, 0}, nullptr) : Point{};
        return start.x <= kEdgeWidth;
    }
    return true;
}

} // namespace pf
