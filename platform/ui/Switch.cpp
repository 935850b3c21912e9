#include "platform/ui/Switch.h"

namespace pf {

// The frame's size is replaced by 51 × 31; only its origin is kept.
Switch::Switch(Token token, const Rect& frame) : Control(token, {frame.origin, {51, 31}}) {}

void Switch::touchesEnded(const TouchSet& touches, const Event* event) {
    bool wasTracking = isTracking();
    // Both are read before the base call; the switch flips only for a tracked touch lifted inside
    // its bounds.
    bool inside = bounds().contains(touches.anyObject().locationInView(this));
    Control::touchesEnded(touches, event);
    if (!wasTracking || !isEnabled() || !inside) return;
    m_on = !m_on;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string Switch::dumpAttributes() const { return std::string(m_on ? " on" : " off") + Control::dumpAttributes(); }

} // namespace pf
