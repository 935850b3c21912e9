/*
 * Keeps a value clamped to a minimum–maximum range and moves it with touches. Each touch phase
 * maps the touch's x within the bounds to a fraction of the range, and m_changed records whether
 * that gesture altered the value, so a slider that is not continuous can send one "value changed"
 * when the touch ends.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/Geometry.h"

#include <algorithm>

namespace pf {

// The upper limit is max(min, max), so std::clamp never gets a low bound above its high bound.
void Slider::setValue(double v, bool) { m_value = std::clamp(v, m_min, std::max(m_min, m_max)); }

void Slider::setMinimumValue(double v) {
    m_min = v;
    if (m_max < m_min) m_max = m_min;
    // Re-clamps the current value to the new range; e.g. value 0.8 with a new minimum of 2 (the
    // maximum raised to 2) becomes 2.
    setValue(m_value);
}

void Slider::setMaximumValue(double v) {
    m_max = v;
    if (m_min > m_max) m_min = m_max;
    setValue(m_value);
}

ImagePtr Slider::thumbImage(ControlStates state) const {
    auto it = m_thumbs.find(state);
    if (it == m_thumbs.end()) it = m_thumbs.find(ControlState::Normal);
    return it == m_thumbs.end() ? nullptr : it->second;
}

void Slider::track(const Touch& touch, bool send) {
    double w = bounds().width();
    // A slider with no width has no track to map onto, and the division below would be by zero.
    if (w <= 0) return;
    // x 50 on a 200-point-wide slider over 0…10 gives fraction 0.25 and value 2.5; touches left or
    // right of the bounds pin to the ends.
    double fraction = std::clamp(touch.locationInView(this).x / w, 0.0, 1.0);
    double before = m_value;
    setValue(m_min + fraction * (m_max - m_min));
    if (m_value != before) {
        m_changed = true;
        if (send && m_continuous) sendActionsForControlEvents(ControlEvent::ValueChanged);
    }
}

void Slider::touchesBegan(const TouchSet& touches, const Event* event) {
    Control::touchesBegan(touches, event);
    if (!isEnabled()) return;
    m_changed = false;
    track(touches.anyObject(), true);
}

void Slider::touchesMoved(const TouchSet& touches, const Event* event) {
    Control::touchesMoved(touches, event);
    if (isEnabled() && isTracking()) track(touches.anyObject(), true);
}

void Slider::touchesEnded(const TouchSet& touches, const Event* event) {
    // Read before Control::touchesEnded, so the final position and the deferred event still apply
    // to the touch that was being tracked.
    bool tracking = isTracking();
    if (isEnabled() && tracking) track(touches.anyObject(), true);
    Control::touchesEnded(touches, event);
    if (tracking && m_changed && !m_continuous) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string Slider::dumpAttributes() const { return " value=" + describe(m_value) + Control::dumpAttributes(); }

} // namespace pf
