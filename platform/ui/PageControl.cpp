/*
 * Keeps the current page inside the page count and turns a lifted tap into a one-page step.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace pf {

void PageControl::setNumberOfPages(int n) {
    // A negative count becomes 0, and the current page is clamped again so that it still fits the
    // new count.
    m_pages = std::max(n, 0);
    setCurrentPage(m_current);
}

void PageControl::setCurrentPage(int page) { m_current = std::clamp(page, 0, std::max(m_pages - 1, 0)); }

// Example: three dots end at 2 × 16 + 7 = 39 points, which is 3 × 16 − 9.
Size PageControl::sizeForNumberOfPages(int n) { return {n > 0 ? n * 16.0 - 9 : 0, 37}; }

void PageControl::touchesEnded(const TouchSet& touches, const Event* event) {
    bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (!wasTracking || !isEnabled()) return;
    Point p = touches.anyObject().locationInView(this);
    if (!bounds().contains(p)) return;
    int before = m_current;
    // At either end the clamp holds the page still, so no event is sent. Example: with 3 pages and
    // page 2 current, a right-half tap gives clamp(3, 0, 2) = 2.
    setCurrentPage(p.x >= bounds().width() / 2 ? m_current + 1 : m_current - 1);
    if (m_current != before) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string PageControl::dumpAttributes() const {
    return " page=" + std::to_string(m_current) + "/" + std::to_string(m_pages) + Control::dumpAttributes();
}

} // namespace pf
