/*
 * Decides a swipe from the touch's start point and its current point. It fails at once when the
 * touch count is wrong, ends as soon as a move qualifies, and on lift ends or fails by the same
 * test.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace pf {

bool SwipeGestureRecognizer::swiped(Point p) const {
    double dx = p.x - m_start.x;
    double dy = p.y - m_start.y;
    // A move of 60 right and 25 down counts as Right (25 ≤ 30); one 31 down would not.
    auto along = [](double main, double side) { return main >= kMinimumDistance && std::fabs(side) <= main / 2; };
    return ((m_direction & SwipeDirection::Right) && along(dx, dy)) ||
           ((m_direction & SwipeDirection::Left) && along(-dx, dy)) ||
           ((m_direction & SwipeDirection::Down) && along(dy, dx)) ||
           ((m_direction & SwipeDirection::Up) && along(-dy, dx));
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event*) {
    if (touches.count() != static_cast<size_t>(m_touches)) {
        setState(GestureState::Failed);
        return;
    }
    m_start = touches.anyObject().locationInView(nullptr);
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, const Event*) {
    if (swiped(touches.anyObject().locationInView(nullptr))) setState(GestureState::Ended);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event*) {
    setState(swiped(touches.anyObject().locationInView(nullptr)) ? GestureState::Ended : GestureState::Failed);
}

} // namespace pf
