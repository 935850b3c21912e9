/*
 * Keeps one child selected and puts only that child's view into its own full-screen view, at index
 * 0 behind the tab bar. Every change of children or selection goes through showSelected. It loads
 * the new child's view, wraps the swap in appearance transitions when the container is on screen,
 * and replaces the previous child's view. Appearance forwarding, orientations and autorotation
 * follow the selected child.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/Screen.h"

#include <algorithm>

namespace pf {

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    // Walks up the parents and returns the nearest tab bar controller, or null when there is none.
    for (auto p = parentViewController(); p; p = p->parentViewController()) {
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
    }
    return nullptr;
}

void TabBarController::loadView() {
    auto v = View::create(Screen::mainScreen().bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    Rect b = v->bounds();
    // On a 320 × 480 screen the bar spans y 431 to 480; its flexible top margin keeps it at the
    // bottom when the view resizes.
    m_tabBar = View::create(Rect(0, b.height() - kTabBarHeight, b.width(), kTabBarHeight));
    m_tabBar->setName("tabBar");
    m_tabBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    m_tabBar->setHidden(m_tabBarHidden);
    v->addSubview(m_tabBar);
    setView(v);
    // With nothing shown yet, a null previous lets showSelected add the selected child's view.
    showSelected(nullptr);
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool) {
    auto previous = selectedViewController();
    auto old = childViewControllers();
    for (auto& c : old) {
        // The selected child's view stays for now, so showSelected can swap it out as the previous
        // child.
        if (c->viewIfLoaded() && c != previous) c->viewIfLoaded()->removeFromSuperview();
        c->willMoveToParentViewController(nullptr);
        c->removeFromParentViewController();
    }
    for (auto& c : controllers) {
        if (!c) continue;
        addChildViewController(c);
        c->didMoveToParentViewController(this);
    }
    if (childViewControllers().empty()) {
        m_selected = -1;
    } else if (m_selected < 0 || m_selected >= static_cast<int>(childViewControllers().size())) {
        m_selected = 0;
    }
    if (previous && std::find(controllers.begin(), controllers.end(), previous) == controllers.end()) {
        // The shown child left: it goes without callbacks, like its siblings.
        if (previous->viewIfLoaded()) previous->viewIfLoaded()->removeFromSuperview();
        previous = nullptr;
    }
    // Before the view loads there is nothing to swap; loadView shows the selection.
    if (isViewLoaded()) showSelected(previous);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    const auto& kids = childViewControllers();
    if (m_selected < 0 || m_selected >= static_cast<int>(kids.size())) return nullptr;
    return kids[static_cast<size_t>(m_selected)];
}

void TabBarController::setSelectedIndex(int index) {
    // Indexes out of range, or equal to the current one, are ignored.
    if (index < 0 || index >= static_cast<int>(childViewControllers().size()) || index == m_selected) return;
    auto previous = selectedViewController();
    m_selected = index;
    if (isViewLoaded()) showSelected(previous);
}

void TabBarController::setSelectedViewController(const ViewController* controller) {
    const auto& kids = childViewControllers();
    auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& c) { return c.get() == controller; });
    // A controller that is not a child changes nothing.
    if (it != kids.end()) setSelectedIndex(static_cast<int>(it - kids.begin()));
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& previous) {
    auto keep = sharedSelf<TabBarController>();
    auto next = selectedViewController();
    if (next == previous) return;
    auto container = viewIfLoaded();
    bool visible = appearanceState() == AppearanceState::Appeared;
    // Loading runs the child's own code before any transition begins.
    if (next) next->view();
    if (next != selectedViewController()) return; // the child switched tabs while loading
    // Both transitions begin before the views swap and end after it, the leaving child first each
    // time, and only when this controller has appeared.
    if (visible && previous) previous->beginAppearanceTransition(false, false);
    if (visible && next) next->beginAppearanceTransition(true, false);
    // The previous view is removed only while it is still in this container.
    if (previous && previous->viewIfLoaded() && previous->viewIfLoaded()->superview() == container.get()) {
        previous->viewIfLoaded()->removeFromSuperview();
    }
    if (next && container) {
        auto v = next->view();
        v->setFrame(container->bounds());
        // Index 0 puts the child behind the tab bar and any views added above it.
        container->insertSubview(v, 0);
    }
    if (visible && previous) previous->endAppearanceTransition();
    if (visible && next) next->endAppearanceTransition();
}

void TabBarController::setTabBarHidden(bool hidden) {
    m_tabBarHidden = hidden;
    if (m_tabBar) m_tabBar->setHidden(hidden);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersForAppearance() const {
    auto s = selectedViewController();
    if (!s) return {};
    return {s};
}

InterfaceOrientationMask TabBarController::supportedInterfaceOrientations() const {
    auto s = selectedViewController();
    return s ? s->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

bool TabBarController::shouldAutorotate() const {
    auto s = selectedViewController();
    return s ? s->shouldAutorotate() : true;
}

} // namespace pf
