#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace pf {

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopTimer(); }

void LongPressGestureRecognizer::stopTimer() {
    if (m_timer) m_timer->invalidate();
    m_timer.reset();
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event*) {
    m_start = touches.anyObject().locationInView(nullptr);
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    stopTimer();
    m_timer = Environment::current().runLoop().after(m_duration, [weak] {
        auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock());
        if (!self) return;
        self->m_timer.reset();
        if (self->state() == GestureState::Possible) self->setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event*) {
    Point p = touches.anyObject().locationInView(nullptr);
    if (state() == GestureState::Possible) {
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > m_movement) {
            stopTimer();
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event*) {
    stopTimer();
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Ended);
    } else {
        setState(GestureState::Failed);
    }
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet& touches, const Event* event) {
    stopTimer();
    GestureRecognizer::touchesCancelled(touches, event);
}

void LongPressGestureRecognizer::reset() { stopTimer(); }

} // namespace pf
