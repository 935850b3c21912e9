/*
 * Counts taps toward the required number and fails when too many touches go down or a finger
 * strays more than kAllowableMovement points (in window coordinates) from where it went down. Each
 * tap short of the count starts a kTapInterval timer on the current run loop. The next
 * touchesBegan cancels that timer; if the timer fires first while the state is still Possible, the
 * recogniser fails. reset clears the tap count and any pending timer.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace pf {

TapGestureRecognizer::~TapGestureRecognizer() {
    if (m_timer) m_timer->invalidate();
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event*) {
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    // The count is the touches in this event. With the default of one, a two-finger touch fails at
    // once and m_start keeps its old value.
    if (touches.count() > static_cast<size_t>(m_touchesRequired)) {
        setState(GestureState::Failed);
        return;
    }
    m_start = touches.anyObject().locationInView(nullptr);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event*) {
    Point p = touches.anyObject().locationInView(nullptr);
    if (std::hypot(p.x - m_start.x, p.y - m_start.y) > kAllowableMovement) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event*) {
    ++m_taps;
    if (m_taps >= m_tapsRequired) {
        setState(GestureState::Ended);
        return;
    }
    // The timer captures only a weak reference, so a pending timer does not keep a discarded
    // recogniser alive, and a late fire finds nothing to fail.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    m_timer = Environment::current().runLoop().after(kTapInterval, [weak] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (self && self->state() == GestureState::Possible) self->setState(GestureState::Failed);
    });
}

void TapGestureRecognizer::reset() {
    m_taps = 0;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
}

} // namespace pf
