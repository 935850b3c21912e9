/*
 * Implements the controller side of the view tree: a view that is loaded on first use, a
 * parent-child chain, an appearance state machine, and modal presentation. Parents own their
 * children through shared pointers, while each child keeps only a raw back pointer. Presenters own
 * what they present, while the presented controller keeps a weak link back. Presenting and
 * dismissing both follow the same sequence: move the views in the window, begin the disappear and
 * appear transitions on both controllers, then hand a finish step to runTransition. runTransition
 * runs that step at once, or from a run-loop timer when the change is animated.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace pf {

// The view and the children may outlive the controller, so their back pointers are cleared here,
// but only while they still name this controller.
ViewController::~ViewController() {
    if (m_pendingTimer) m_pendingTimer->invalidate();
    if (m_view && m_view->m_controller == this) m_view->m_controller = nullptr;
    for (auto& c : m_children) {
        if (c->m_parent == this) c->m_parent = nullptr;
    }
}

std::string ViewController::className() const { return demangledClassName(typeid(*this)); }

std::shared_ptr<View> ViewController::view() {
    // keep holds the controller alive while the hooks run. m_loading makes a call to view() from
    // inside loadView return the still-empty view instead of loading again.
    if (!m_view && !m_loading) {
        auto keep = weak_from_this().lock();
        m_loading = true;
        loadView();
        // If the subclass's loadView set no view, the base default is used, so a loaded controller
        // always has a view.
        if (!m_view) ViewController::loadView();
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

// The old view loses its back pointer only if it still names this controller.
void ViewController::setView(const std::shared_ptr<View>& view) {
    if (m_view && m_view->m_controller == this) m_view->m_controller = nullptr;
    m_view = view;
    if (m_view) m_view->m_controller = this;
}

void ViewController::loadView() {
    auto v = View::create(Screen::mainScreen().bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    setView(v);
}

std::shared_ptr<ViewController> ViewController::parentViewController() const {
    return m_parent ? m_parent->sharedSelf<ViewController>() : nullptr;
}

// Null, self and a child already here are ignored, so m_children holds no duplicates. A child that
// has another parent leaves it first. willMoveToParentViewController runs before the link is made.
void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    if (child->m_parent == this) return;
    if (child->m_parent) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    m_children.push_back(child);
    child->m_parent = this;
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = m_parent;
    if (!parent) return;
    // Erasing the entry from the parent's list may drop the last owning reference, so keep holds
    // this controller until the hook has run.
    auto keep = sharedSelf<ViewController>();
    auto& kids = parent->m_children;
    kids.erase(std::remove_if(kids.begin(), kids.end(), [&](const auto& c) { return c.get() == this; }), kids.end());
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (!m_view) return out;
    for (const auto& c : m_children) {
        // Only children whose loaded views sit inside this view follow its appearance.
        if (c->m_view && c->m_view->isDescendantOf(m_view.get())) out.push_back(c);
    }
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto keep = weak_from_this().lock();
    if (appearing) {
        // A repeated begin in the same direction is ignored, so the will-callbacks run once per
        // change.
        if (m_appearance == AppearanceState::Appearing || m_appearance == AppearanceState::Appeared) return;
        view();
        m_appearance = AppearanceState::Appearing;
        m_animatedAppearance = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == AppearanceState::Disappeared || m_appearance == AppearanceState::Disappearing) return;
        m_appearance = AppearanceState::Disappearing;
        m_animatedAppearance = animated;
        viewWillDisappear(animated);
    }
    // Children begin after the parent's will-callback, so the parent's callback comes first.
    for (auto& c : childViewControllersForAppearance()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = weak_from_this().lock();
    // The did-callback reuses the animated flag recorded at begin. In a settled state nothing
    // happens, and the children are not visited.
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(m_animatedAppearance);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(m_animatedAppearance);
    } else {
        return;
    }
    for (auto& c : childViewControllersForAppearance()) c->endAppearanceTransition();
}

void ViewController::runTransition(bool animated, double duration, std::function<void()> finish) {
    // An earlier pending finish runs before the new one is set up. When the controller is not
    // owned by a shared pointer, finish runs at once even when animated.
    finishPendingTransition();
    std::weak_ptr<ViewController> self = sharedSelf<ViewController>();
    if (!animated || self.expired()) {
        if (finish) finish();
        return;
    }
    m_pendingFinish = std::move(finish);
    // The timer holds only a weak pointer, so it does nothing once the controller is gone.
    m_pendingTimer = Environment::current().runLoop().after(duration, [self] {
        if (auto s = self.lock()) s->finishPendingTransition();
    });
}

void ViewController::finishPendingTransition() {
    if (m_pendingTimer) {
        m_pendingTimer->invalidate();
        m_pendingTimer.reset();
    }
    if (!m_pendingFinish) return;
    // The step is taken out before it runs, so a step that starts a new transition cannot run it a
    // second time.
    auto finish = std::move(m_pendingFinish);
    m_pendingFinish = nullptr;
    finish();
}

ViewController* ViewController::topOfChain() {
    ViewController* p = this;
    while (p->m_parent) p = p->m_parent;
    return p;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    if (m_presented) return m_presented;
    // A child with nothing presented reports what its nearest presenting ancestor shows.
    return m_parent ? m_parent->presentedViewController() : nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    if (auto p = m_presenting.lock()) return p;
    return m_parent ? m_parent->presentingViewController() : nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    // Refuses null, self, a controller that is some parent's child, and one that is already
    // presented.
    if (!controller || controller.get() == this || controller->m_parent || !controller->m_presenting.expired()) return;
    ViewController* top = topOfChain();
    Window* window = top->m_view ? top->m_view->window() : nullptr;
    if (!window) return; // like the platform: not in a window, nothing to present over
    // A controller whose view is embedded by hand presents through the window's chain.
    if (top->m_view->superview() != window) {
        auto root = window->rootViewController();
        if (!root) return;
        top = root.get();
        while (top->m_presented) top = top->m_presented.get();
    }
    // A presenter shows at most one controller at a time.
    if (top->m_presented) return; // already presenting
    auto presenter = top->sharedSelf<ViewController>();
    if (!presenter) return;
    presenter->finishPendingTransition();

    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    controller->m_lastTransitionStyle = controller->m_transitionStyle;
    auto v = controller->view();
    // The view fills the window and goes on top of its subviews.
    v->setFrame(window->bounds());
    window->addSubview(v);
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    std::weak_ptr<ViewController> weakPresenter = presenter;
    presenter->runTransition(animated, kModalTransitionDuration, [weakPresenter, controller, completion] {
        auto p = weakPresenter.lock();
        // If the controller was dismissed before this step ran, the presenter's view stays in the
        // window.
        if (p && p->m_view && p->m_presented == controller) {
            // Covered completely: the presenter's view leaves the window until dismissal.
            p->m_view->removeFromSuperview();
        }
        if (p) p->endAppearanceTransition();
        controller->endAppearanceTransition();
        attemptRotationToDeviceOrientation();
        if (completion) completion();
    });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // The presenter of this chain dismisses what it presented; a presented controller asks
    // its presenter.
    for (ViewController* n = this; n; n = n->m_parent) {
        // The first controller on the way up that presents something dismisses it; otherwise the
        // first one that was presented asks its presenter. When neither is found, nothing happens
        // and completion never runs.
        if (n->m_presented) {
            n->dismissPresented(animated, std::move(completion));
            return;
        }
        if (auto p = n->m_presenting.lock()) {
            p->dismissPresented(animated, std::move(completion));
            return;
        }
    }
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    auto keep = sharedSelf<ViewController>();
    finishPendingTransition();
    auto presented = m_presented;
    if (!presented) return;
    // Anything presented above is dismissed first, without animation, so the whole stack comes off
    // together.
    if (presented->m_presented) presented->dismissPresented(false, {});
    presented->finishPendingTransition();
    presented->m_lastTransitionStyle = presented->m_transitionStyle;
    auto pv = presented->m_view;
    Window* window = pv ? pv->window() : nullptr;
    // The presenter's view left the window when the presentation finished, so it goes back in just
    // below the presented view, to be revealed.
    if (window && m_view && !m_view->superview()) {
        m_view->setFrame(window->bounds());
        window->insertSubviewBelow(m_view, pv.get());
    }
    presented->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    std::weak_ptr<ViewController> weakSelf = keep;
    runTransition(animated, kModalTransitionDuration, [weakSelf, presented, completion] {
        if (presented->m_view) presented->m_view->removeFromSuperview();
        presented->endAppearanceTransition();
        presented->m_presenting.reset();
        if (auto s = weakSelf.lock()) {
            // The link is cleared only while it still names this controller.
            if (s->m_presented == presented) s->m_presented.reset();
            s->endAppearanceTransition();
        }
        // The screen shown again may not take the orientation the dismissed one had.
        attemptRotationToDeviceOrientation();
        if (completion) completion();
    });
}

InterfaceOrientationMask ViewController::supportedInterfaceOrientations() const {
    // Pads allow every orientation; other devices allow all but upside down.
    return Environment::current().device().isPad() ? Orientation::MaskAll : Orientation::MaskAllButUpsideDown;
}

void ViewController::attemptRotationToDeviceOrientation() {
    Application::shared().attemptRotationToDeviceOrientation();
}

// The responder chain continues at the view's superview, or stops when there is no view or it is
// not in a tree.
Responder* ViewController::nextResponder() const { return m_view ? m_view->superview() : nullptr; }

} // namespace pf
