/*
 * Shows a content controller in a box next to a rectangle, with a clear backdrop underneath that
 * takes the taps outside the box. Each visible popover sits in a per-environment list whose shared
 * pointers keep it alive. Presenting first picks the box position from the first allowed arrow
 * direction and the content size, then clamps it into the host's bounds, then inserts the backdrop
 * and the box. remove undoes all of this and drops the list entry. A tap outside goes to the
 * delegate before any removal.
 */
#include "platform/ui/PopoverController.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace pf {

namespace {

// A service of the environment; its shared pointers are what keep a shown popover alive.
struct VisiblePopovers {
    static std::shared_ptr<VisiblePopovers> create() { return std::make_shared<VisiblePopovers>(); }
    std::vector<std::shared_ptr<PopoverController>> popovers;
};

VisiblePopovers& visible() { return *Environment::current().service<VisiblePopovers>(); }

constexpr double kArrow = 13; // the arrow's length between the rectangle and the box
constexpr double kCorner = 8;

} // namespace

PopoverController::PopoverController(Token, std::shared_ptr<ViewController> content) : m_content(std::move(content)) {}

PopoverController::~PopoverController() = default;

std::shared_ptr<PopoverController> PopoverController::create(std::shared_ptr<ViewController> content) {
    return std::make_shared<PopoverController>(Token{}, std::move(content));
}

std::vector<std::shared_ptr<PopoverController>> PopoverController::visiblePopovers() { return visible().popovers; }

// While hidden, only the pointer changes. While visible, the old content disappears and the new
// content appears in the box, filling its bounds, with no animation.
void PopoverController::setContentViewController(std::shared_ptr<ViewController> content) {
    if (!m_visible) {
        m_content = std::move(content);
        return;
    }
    if (m_content) {
        m_content->beginAppearanceTransition(false, false);
        if (auto v = m_content->viewIfLoaded()) v->removeFromSuperview();
        m_content->endAppearanceTransition();
    }
    m_content = std::move(content);
    if (m_content) {
        auto v = m_content->view();
        m_content->beginAppearanceTransition(true, false);
        v->setFrame(m_container->bounds());
        m_container->addSubview(v);
        m_content->endAppearanceTransition();
    }
}

void PopoverController::presentPopoverFromRect(const Rect& rect, View& view, PopoverArrowDirections directions,
                                               bool animated) {
    // Holding itself keeps this object alive through the removal and re-listing below.
    auto self = shared_from_this();
    // Presenting an already visible popover first takes down its box and backdrop without
    // animation.
    if (m_visible) remove(false);
    Window* window = view.window();
    // The backdrop and the box go into the view's window if it has one, otherwise into the view
    // itself.
    View& host = window ? static_cast<View&>(*window) : view;
    m_fromRect = view.convertRect(rect, window);
    m_direction = PopoverArrowDirection::Up;
    // Up is kept when no bit matches. Directions are tried in the order Up, Down, Left, Right, so
    // Left | Right picks Left.
    for (PopoverArrowDirections d : {PopoverArrowDirection::Up, PopoverArrowDirection::Down,
                                     PopoverArrowDirection::Left, PopoverArrowDirection::Right}) {
        if (directions & d) {
            m_direction = d;
            break;
        }
    }
    const Size size = m_contentSize;
    Rect box;
    // The box lies on the opposite side of the rectangle from the arrow's direction, 13 points
    // away. Example for Up: with the rectangle at (100, 100, 40, 20) and size 320×480, the box
    // starts at x = 120 − 160 = −40 and y = 120 + 13 = 133.
    switch (m_direction) {
    case PopoverArrowDirection::Down:
        box = {m_fromRect.midX() - size.width / 2, m_fromRect.y() - kArrow - size.height, size.width, size.height};
        break;
    case PopoverArrowDirection::Left:
        box = {m_fromRect.maxX() + kArrow, m_fromRect.midY() - size.height / 2, size.width, size.height};
        break;
    case PopoverArrowDirection::Right:
        box = {m_fromRect.x() - kArrow - size.width, m_fromRect.midY() - size.height / 2, size.width, size.height};
        break;
    default: box = {m_fromRect.midX() - size.width / 2, m_fromRect.maxY() + kArrow, size.width, size.height}; break;
    }
    // Kept on the screen.
    const Rect area = host.bounds();
    // The max keeps clamp's bounds in order when the box is larger than the host; the box then
    // sits against the left or top edge. Example: x = −40 in a host starting at 0 becomes 0.
    box.origin.x = std::clamp(box.x(), area.x(), std::max(area.x(), area.maxX() - box.width()));
    box.origin.y = std::clamp(box.y(), area.y(), std::max(area.y(), area.maxY() - box.height()));
    // Below the box, a clear backdrop over the whole host takes the touches outside it.
    m_backdrop = View::create(area);
    m_backdrop->setName("popoverBackdrop");
    m_backdrop->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    auto tap = TapGestureRecognizer::create();
    // A weak capture, so the backdrop's tap does not keep the popover alive.
    std::weak_ptr<PopoverController> weak = self;
    tap->addAction([weak](GestureRecognizer&) {
        if (auto popover = weak.lock()) popover->userDidTapOutside();
    });
    m_backdrop->addGestureRecognizer(tap);
    m_container = View::create(box);
    m_container->setName("popover");
    m_container->setBackgroundColor(Color::whiteColor());
    // The box stands out from what lies under it, and the screen behind dims, as the
    // platform's popovers since system 7.
    m_container->layer().setCornerRadius(kCorner);
    m_container->layer().setBorderWidth(1);
    m_container->layer().setBorderColor(Color::white(0.75));
    m_container->setClipsToBounds(true);
    m_backdrop->setBackgroundColor(Color::white(0, 0.2));
    // The popover is marked visible and listed before its content starts to appear.
    m_visible = true;
    visible().popovers.push_back(self);
    if (m_content) {
        auto v = m_content->view();
        v->setFrame(m_container->bounds());
        m_container->addSubview(v);
        // Appearance begins once the content view is in the box and ends once the backdrop and the
        // box are in the host.
        m_content->beginAppearanceTransition(true, animated);
        host.addSubview(m_backdrop);
        host.addSubview(m_container);
        m_content->endAppearanceTransition();
    } else {
        host.addSubview(m_backdrop);
        host.addSubview(m_container);
    }
}

void PopoverController::remove(bool animated) {
    auto self = shared_from_this();
    m_visible = false;
    auto& list = visible().popovers;
    // Erases every entry of this popover; self keeps it alive even if the list held the last
    // reference.
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    // Disappearance begins before the views leave and ends after the content view is detached.
    if (m_content) m_content->beginAppearanceTransition(false, animated);
    if (m_container) m_container->removeFromSuperview();
    if (m_backdrop) m_backdrop->removeFromSuperview();
    if (m_content) {
        if (auto v = m_content->viewIfLoaded()) v->removeFromSuperview();
        m_content->endAppearanceTransition();
    }
    // Dropping the views makes containerView and backdropView null while the popover is hidden.
    m_container.reset();
    m_backdrop.reset();
}

void PopoverController::dismissPopoverAnimated(bool animated) {
    if (m_visible) remove(animated);
}

void PopoverController::userDidTapOutside() {
    if (!m_visible) return;
    auto self = shared_from_this();
    auto d = m_delegate.lock();
    // A delegate that refuses leaves the popover, its backdrop and the list untouched. Without a
    // delegate, the popover is dismissed.
    if (d && !d->popoverControllerShouldDismissPopover(*this)) return;
    remove(true);
    // The delegate is looked up again after removal, so one released meanwhile gets no report.
    if (auto live = m_delegate.lock()) live->popoverControllerDidDismissPopover(*this);
}

} // namespace pf
