#include "platform/ui/Control.h"

#include <algorithm>

namespace pf {

void Control::setEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    if (!on) m_highlighted = false;
    stateDidChange();
}

void Control::setSelected(bool on) {
    if (m_selected == on) return;
    m_selected = on;
    stateDidChange();
}

void Control::setHighlighted(bool on) {
    if (m_highlighted == on) return;
    m_highlighted = on;
    stateDidChange();
}

ControlStates Control::state() const {
    ControlStates s = ControlState::Normal;
    if (m_highlighted) s |= ControlState::Highlighted;
    if (!m_enabled) s |= ControlState::Disabled;
    if (m_selected) s |= ControlState::Selected;
    return s;
}

void Control::addTarget(std::weak_ptr<void> target, Action action, ControlEvents events) {
    const void* identity = target.lock().get();
    m_entries.push_back({std::move(target), true, identity, std::move(action), events});
}

void Control::addAction(Action action, ControlEvents events) {
    m_entries.push_back({{}, false, nullptr, std::move(action), events});
}

void Control::removeTarget(const void* target, ControlEvents events) {
    for (auto& e : m_entries) {
        if (!target || e.identity == target) e.events &= ~events;
    }
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.events == 0; }),
                    m_entries.end());
}

bool Control::hasActions(ControlEvents events) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return (e.events & events) && (!e.hasTarget || !e.target.expired()); });
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    auto keep = sharedSelf<Control>();
    auto entries = m_entries;
    for (auto& e : entries) {
        if (!(e.events & events)) continue;
        if (e.hasTarget && e.target.expired()) continue;
        if (e.action) e.action(*this);
    }
}

void Control::touchesBegan(const TouchSet& touches, const Event*) {
    if (!m_enabled) return;
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event*) {
    if (!m_enabled || !m_tracking) return;
    bool inside = bounds().contains(touches.anyObject().locationInView(this));
    bool was = m_touchInside;
    m_touchInside = inside;
    setHighlighted(inside);
    if (inside != was) sendActionsForControlEvents(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    sendActionsForControlEvents(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event*) {
    if (!m_tracking) return;
    m_tracking = false;
    bool inside = bounds().contains(touches.anyObject().locationInView(this));
    m_touchInside = false;
    setHighlighted(false);
    if (!m_enabled) return;
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const Event*) {
    if (!m_tracking) return;
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

std::string Control::dumpAttributes() const {
    std::string out = View::dumpAttributes();
    if (m_selected) out += " selected";
    if (!m_enabled) out += " disabled";
    if (m_highlighted) out += " highlighted";
    return out;
}

} // namespace pf
