#include "platform/ui/ScrollView.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace pf {

ScrollView::ScrollView(Token token, const Rect& frame) : View(token, frame), m_pan(PanGestureRecognizer::create()) {
    // The recogniser lives in this view, so it never outlives it.
    m_pan->addAction([this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(m_pan);
    setClipsToBounds(true);
}

ScrollView::~ScrollView() {
    if (m_decelerationTimer) m_decelerationTimer->invalidate();
}

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    return std::make_shared<ScrollView>(Token{}, frame);
}

void ScrollView::setContentSize(Size size) {
    m_contentSize = size;
    if (!m_dragging && !m_decelerating) {
        const Point clamped = clampedOffset(contentOffset());
        if (clamped != contentOffset()) setContentOffset(clamped);
    }
}

void ScrollView::setContentOffset(Point offset) { setBounds({offset, bounds().size}); }

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    if (offset == contentOffset()) return;
    stopMotion();
    const unsigned serial = m_motionSerial;
    std::weak_ptr<ScrollView> weak = weakSelf<ScrollView>();
    View::animate(
        kAnimationDuration, [this, offset] { setContentOffset(offset); },
        [weak, serial](bool) {
            auto self = weak.lock();
            if (!self || self->m_motionSerial != serial) return;
            if (auto d = self->liveDelegate()) d->scrollViewDidEndScrollingAnimation(*self);
        });
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
    m_contentInset = insets;
    if (!m_dragging && !m_decelerating) {
        const Point clamped = clampedOffset(contentOffset());
        if (clamped != contentOffset()) setContentOffset(clamped);
    }
}

Point ScrollView::minimumContentOffset() const { return {-m_contentInset.left, -m_contentInset.top}; }

Point ScrollView::maximumContentOffset() const {
    const Point min = minimumContentOffset();
    const Size view = bounds().size;
    return {std::max(min.x, m_contentSize.width + m_contentInset.right - view.width),
            std::max(min.y, m_contentSize.height + m_contentInset.bottom - view.height)};
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::setScrollEnabled(bool on) {
    m_scrollEnabled = on;
    m_pan->setEnabled(on);
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    if (&recognizer != m_pan.get()) return View::gestureRecognizerShouldBegin(recognizer);
    if (!m_scrollEnabled) return false;
    const Point t = m_pan->translationInView(this);
    return std::abs(t.x) > std::abs(t.y) ? scrollsHorizontally() : scrollsVertically();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    auto self = sharedSelf<ScrollView>();
    switch (pan.state()) {
    case GestureState::Began:
        if (!beginDragging()) return;
        m_panStart = contentOffset();
        [[fallthrough]];
    case GestureState::Changed: {
        const Point t = pan.translationInView(this);
        dragTo({m_panStart.x - t.x, m_panStart.y - t.y});
        break;
    }
    case GestureState::Ended: {
        const Point v = pan.velocityInView(this); // points per second, the finger's way
        endDragging({-v.x / 1000, -v.y / 1000});
        break;
    }
    case GestureState::Cancelled:
    case GestureState::Failed: endDragging(); break;
    case GestureState::Possible: break;
    }
}

void ScrollView::setDecelerationRate(double rate) { m_decelerationRate = std::clamp(rate, 0.0, 0.9999); }

bool ScrollView::scrollsHorizontally() const {
    return m_alwaysBounceHorizontal ||
           m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().size.width;
}

bool ScrollView::scrollsVertically() const {
    return m_alwaysBounceVertical ||
           m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().size.height;
}

void ScrollView::setBounds(const Rect& newBounds) {
    const Point old = contentOffset();
    View::setBounds(newBounds);
    if (contentOffset() == old) return;
    // Offset changes lay the content out at once: lists place their rows before anyone
    // hears of the scroll.
    setNeedsLayout();
    layoutIfNeeded();
    didChangeContentOffset();
    if (auto d = liveDelegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::stopMotion() {
    ++m_motionSerial;
    m_decelerating = false;
    if (m_decelerationTimer) {
        m_decelerationTimer->invalidate();
        m_decelerationTimer.reset();
    }
}

bool ScrollView::beginDragging() {
    if (!m_scrollEnabled) return false;
    auto self = sharedSelf<ScrollView>();
    stopMotion();
    m_dragging = true;
    if (auto d = liveDelegate()) d->scrollViewWillBeginDragging(*this);
    return true;
}

void ScrollView::dragTo(Point offset) {
    if (!m_dragging) return;
    Point next = contentOffset();
    if (scrollsHorizontally()) next.x = offset.x;
    if (scrollsVertically()) next.y = offset.y;
    if (!m_bounces) next = clampedOffset(next);
    setContentOffset(next);
}

Point ScrollView::projectedTarget(Point offset, Point velocity) const {
    Point target = offset;
    const double carry = m_decelerationRate / (1 - m_decelerationRate);
    target.x += velocity.x * carry;
    target.y += velocity.y * carry;
    if (m_pagingEnabled) {
        auto page = [](double at, double v, double size) {
            if (size <= 0) return at;
            const double p = at / size;
            const double index = v > 0 ? std::floor(p) + 1 : v < 0 ? std::ceil(p) - 1 : std::round(p);
            return index * size;
        };
        target.x = page(offset.x, velocity.x, bounds().size.width);
        target.y = page(offset.y, velocity.y, bounds().size.height);
    }
    return target;
}

void ScrollView::endDragging(Point velocity) {
    if (!m_dragging) return;
    auto self = sharedSelf<ScrollView>();
    if (!scrollsHorizontally()) velocity.x = 0;
    if (!scrollsVertically()) velocity.y = 0;
    const Point current = contentOffset();
    const Point raw = projectedTarget(current, velocity);
    const Point proposed = clampedOffset(raw);
    Point target = proposed;
    if (auto d = liveDelegate()) d->scrollViewWillEndDragging(*this, velocity, target);
    m_dragging = false;
    const bool decelerate = clampedOffset(target) != current;
    if (auto d = liveDelegate()) d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate || m_dragging) return;
    // A target the delegate left alone is clamped again now: the delegate may have moved
    // the insets (a pull-to-refresh header holding the list open) since it was proposed.
    beginDeceleration(target == proposed ? raw : target);
}

void ScrollView::beginDeceleration(Point target) {
    stopMotion();
    m_decelerating = true;
    const unsigned serial = m_motionSerial;
    if (auto d = liveDelegate()) d->scrollViewWillBeginDecelerating(*this);
    if (serial != m_motionSerial) return;
    setContentOffset(clampedOffset(target));
    if (serial != m_motionSerial) return;
    std::weak_ptr<ScrollView> weak = weakSelf<ScrollView>();
    m_decelerationTimer = Environment::current().runLoop().after(kDecelerationDuration, [weak, serial] {
        if (auto self = weak.lock()) self->endDeceleration(serial);
    });
}

void ScrollView::endDeceleration(unsigned serial) {
    if (serial != m_motionSerial || !m_decelerating) return;
    auto self = sharedSelf<ScrollView>();
    m_decelerating = false;
    m_decelerationTimer.reset();
    const Point clamped = clampedOffset(contentOffset());
    if (clamped != contentOffset()) setContentOffset(clamped);
    if (auto d = liveDelegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::setMinimumZoomScale(double s) {
    if (s > 0) m_minimumZoomScale = s;
}

void ScrollView::setMaximumZoomScale(double s) {
    if (s > 0) m_maximumZoomScale = s;
}

void ScrollView::applyZoom(double scale, std::optional<Point> offset) {
    auto d = liveDelegate();
    if (!d) return;
    auto zoomed = d->viewForZoomingInScrollView(*this);
    if (!zoomed) return;
    scale = std::clamp(scale, std::min(m_minimumZoomScale, m_maximumZoomScale), m_maximumZoomScale);
    const Size view = bounds().size;
    const Point middle{(contentOffset().x + view.width / 2) / m_zoomScale,
                       (contentOffset().y + view.height / 2) / m_zoomScale};
    const Size base = zoomed->bounds().size;
    m_zoomScale = scale;
    zoomed->setTransform(Transform::makeScale(scale, scale));
    m_contentSize = {base.width * scale, base.height * scale};
    const Point next = offset ? *offset : Point{middle.x * scale - view.width / 2, middle.y * scale - view.height / 2};
    setContentOffset(clampedOffset(next));
    if (auto live = liveDelegate()) live->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto self = sharedSelf<ScrollView>();
    if (animated) {
        View::animate(kAnimationDuration, [this, scale] { applyZoom(scale, std::nullopt); });
    } else {
        applyZoom(scale, std::nullopt);
    }
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    if (rect.isEmpty()) return;
    const Size view = bounds().size;
    const double scale = std::clamp(std::min(view.width / rect.width(), view.height / rect.height()),
                                    std::min(m_minimumZoomScale, m_maximumZoomScale), m_maximumZoomScale);
    const Point offset{rect.midX() * scale - view.width / 2, rect.midY() * scale - view.height / 2};
    auto self = sharedSelf<ScrollView>();
    if (animated) {
        View::animate(kAnimationDuration, [this, scale, offset] { applyZoom(scale, offset); });
    } else {
        applyZoom(scale, offset);
    }
}

void ScrollView::pinchTo(double scale) {
    auto d = liveDelegate();
    if (!d) return;
    auto zoomed = d->viewForZoomingInScrollView(*this);
    if (!zoomed) return;
    auto self = sharedSelf<ScrollView>();
    m_zooming = true;
    d->scrollViewWillBeginZooming(*this, zoomed.get());
    applyZoom(scale, std::nullopt);
    m_zooming = false;
}

std::string ScrollView::dumpAttributes() const {
    std::string out = " offset=" + describe(contentOffset()) + " content=" + describe(m_contentSize);
    if (m_pagingEnabled) out += " paging";
    if (!m_scrollEnabled) out += " scroll-off";
    if (m_zoomScale != 1) out += " zoom=" + describe(m_zoomScale);
    return out;
}

} // namespace pf
