// The driver's drags of scroll views.
#include "driver/UIDriver.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace tk {

bool UIDriver::beginDrag(pf::ScrollView& scrollView) { return scrollView.beginDragging(); }

void UIDriver::dragTo(pf::ScrollView& scrollView, pf::Point offset) { scrollView.dragTo(offset); }

void UIDriver::endDrag(pf::ScrollView& scrollView, pf::Point velocity) {
    scrollView.endDragging(velocity);
    advance(0);
}

bool UIDriver::drag(pf::ScrollView& scrollView, pf::Point offset, pf::Point velocity) {
    auto keep = scrollView.sharedSelf<pf::ScrollView>();
    if (!beginDrag(scrollView)) return false;
    dragTo(scrollView, offset);
    endDrag(scrollView, velocity);
    return true;
}

void UIDriver::settle(pf::ScrollView& scrollView) {
    auto keep = scrollView.sharedSelf<pf::ScrollView>();
    for (int i = 0; i < 10 && scrollView.isDecelerating(); ++i) advance(pf::ScrollView::kDecelerationDuration);
    advance(pf::ScrollView::kAnimationDuration);
}

bool UIDriver::swipeToPage(pf::ScrollView& scrollView, int page) {
    auto keep = scrollView.sharedSelf<pf::ScrollView>();
    const double width = scrollView.bounds().width();
    if (width <= 0) return false;
    const double current = scrollView.contentOffset().x / width;
    // Let go short of the page, moving towards it: paging carries the view on to it.
    double at = page + 0.3;
    double velocity = 0;
    if (page > current) {
        at = page - 0.4;
        velocity = 0.5;
    } else if (page < current) {
        at = page + 0.4;
        velocity = -0.5;
    }
    if (!drag(scrollView, {at * width, scrollView.contentOffset().y}, {velocity, 0})) return false;
    settle(scrollView);
    return std::lround(scrollView.contentOffset().x / width) == page;
}

} // namespace tk

namespace tk {

namespace {

// How far the content must move along one axis for [start, end) to show in [from, to): the
// start first when it does not fit.
double shift(double start, double end, double from, double to) {
    if (end - start > to - from || start < from) return start - from;
    if (end > to) return end - to;
    return 0;
}

// The part of the window a user sees, in window points: above the keyboard when it is up.
pf::Rect uncovered(const pf::Window& window) {
    pf::Rect area = window.bounds();
    const auto& keyboard = pf::Keyboard::shared();
    if (keyboard.isVisible() && keyboard.frame().y() < area.maxY()) {
        area.size.height = std::max(0.0, keyboard.frame().y() - area.y());
    }
    return area;
}

pf::Rect inWindow(const pf::View& v) { return v.convertRect(v.bounds(), nullptr); }

// Where the scroll view shows its content, in window points. A scroll view that does not
// show at all yet (inside another one, scrolled away) is taken whole: the outer one brings
// it in next.
pf::Rect visibleArea(const pf::ScrollView& scrollView, const pf::Window& window) {
    pf::Rect area = uncovered(window).intersection(inWindow(scrollView));
    for (const pf::View* v = scrollView.superview(); v && v != &window; v = v->superview()) {
        if (v->clipsToBounds()) area = area.intersection(inWindow(*v));
    }
    return area;
}

pf::Rect shownArea(const pf::ScrollView& scrollView, const pf::Window& window) {
    const pf::Rect area = visibleArea(scrollView, window);
    return area.isEmpty() ? inWindow(scrollView) : area;
}

// One axis of a paging view: the offset of the page holding a content position.
double pageOffset(double at, double page) { return page > 0 ? std::floor(at / page + 1e-9) * page : at; }

} // namespace

bool UIDriver::scrollToShow(const pf::View& view) {
    auto keep = const_cast<pf::View&>(view).sharedSelf<pf::View>();
    auto* w = view.window();
    if (!w) return false;
    auto keepWindow = w->sharedSelf<pf::Window>();
    w->layoutIfNeeded();
    for (pf::View* v = view.superview(); v; v = v->superview()) {
        auto* scrollView = dynamic_cast<pf::ScrollView*>(v);
        if (!scrollView) continue;
        auto keepScroll = scrollView->sharedSelf<pf::ScrollView>();
        const pf::Rect target = inWindow(view);
        const pf::Rect area = shownArea(*scrollView, *w);
        if (area.isEmpty()) continue;
        const pf::Point now = scrollView->contentOffset();
        const double dx = shift(target.x(), target.maxX(), area.x(), area.maxX());
        const double dy = shift(target.y(), target.maxY(), area.y(), area.maxY());
        pf::Point to{now.x + dx, now.y + dy};
        if (scrollView->isPagingEnabled()) {
            // The page holding the view's start, measured in the content.
            const pf::Rect b = scrollView->bounds();
            const pf::Point start = scrollView->convertPointFrom({target.x(), target.y()}, nullptr);
            to = {dx != 0 ? pageOffset(start.x, b.width()) : now.x, dy != 0 ? pageOffset(start.y, b.height()) : now.y};
        }
        to = scrollView->clampedOffset(to);
        if (to == now) continue;
        if (!drag(*scrollView, to)) continue;
        if (scrollView->isDecelerating()) settle(*scrollView);
        w->layoutIfNeeded();
    }
    const pf::Rect shown = inWindow(view);
    const pf::Rect area = uncovered(*w);
    return pf::isOnScreen(view) && shown.y() < area.maxY();
}

std::optional<pf::Point> UIDriver::middleOfLargestScrollView() const {
    auto& w = window();
    const auto all = findAll([](const pf::View& v) { return dynamic_cast<const pf::ScrollView*>(&v) != nullptr; });
    std::optional<pf::Rect> largest;
    for (const auto& v : all) {
        if (v->window() != &w) continue;
        const auto& sv = static_cast<const pf::ScrollView&>(*v);
        const pf::Rect area = visibleArea(sv, w);
        if (area.isEmpty()) continue;
        if (!largest || area.width() * area.height() > largest->width() * largest->height()) largest = area;
    }
    if (!largest) return std::nullopt;
    return pf::Point{largest->midX(), largest->midY()};
}

std::shared_ptr<pf::ScrollView> UIDriver::scrollViewUnder(pf::Point p, pf::Point delta) const {
    auto& w = window();
    const bool sideways = std::abs(delta.x) > std::abs(delta.y);
    for (pf::View* v = w.viewAtPoint(p); v; v = v->superview()) {
        auto* sv = dynamic_cast<pf::ScrollView*>(v);
        if (!sv || !sv->isScrollEnabled()) continue;
        if (sideways ? sv->scrollsHorizontally() : sv->scrollsVertically()) return sv->sharedSelf<pf::ScrollView>();
    }
    return nullptr;
}

bool UIDriver::pinch(pf::ScrollView& scrollView, double scale) {
    auto keep = scrollView.sharedSelf<pf::ScrollView>();
    if (!(scrollView.maximumZoomScale() > scrollView.minimumZoomScale())) return false;
    auto delegate = scrollView.delegate().lock();
    if (!delegate || !delegate->viewForZoomingInScrollView(scrollView)) return false;
    scrollView.pinchTo(scale);
    advance(0);
    return true;
}

} // namespace tk
