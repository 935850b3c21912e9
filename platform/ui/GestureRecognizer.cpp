#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace pf {

namespace {
bool isTerminal(GestureState s) {
    return s == GestureState::Ended || s == GestureState::Cancelled || s == GestureState::Failed;
}
} // namespace

const char* gestureStateName(GestureState s) {
    switch (s) {
    case GestureState::Possible: return "possible";
    case GestureState::Began: return "began";
    case GestureState::Changed: return "changed";
    case GestureState::Ended: return "ended";
    case GestureState::Cancelled: return "cancelled";
    case GestureState::Failed: return "failed";
    }
    return "?";
}

GestureRecognizer::~GestureRecognizer() = default;

std::string GestureRecognizer::className() const { return demangledClassName(typeid(*this)); }

void GestureRecognizer::addTarget(std::weak_ptr<void> target, Action action) {
    const void* identity = target.lock().get();
    m_targets.push_back({std::move(target), true, identity, std::move(action)});
}

void GestureRecognizer::addAction(Action action) { m_targets.push_back({{}, false, nullptr, std::move(action)}); }

void GestureRecognizer::removeTarget(const void* target) {
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [&](const Target& t) { return !target || t.identity == target; }),
                    m_targets.end());
}

void GestureRecognizer::setEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    if (on) return;
    if (m_state == GestureState::Began || m_state == GestureState::Changed) {
        apply(GestureState::Cancelled);
    } else if (m_state == GestureState::Possible && m_involved) {
        apply(GestureState::Failed);
    }
    m_touchesActive = false;
    resetNow();
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    m_requiredToFail.push_back(other);
    if (auto self = weak_from_this().lock()) other->m_dependents.push_back(self);
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (!view) return m_location;
    return view->convertPointFrom(m_location, nullptr);
}

void GestureRecognizer::fire(GestureState state, Point windowPoint) {
    auto keep = weak_from_this().lock();
    m_location = windowPoint;
    m_state = state;
    sendActions();
}

void GestureRecognizer::setView(View* view) {
    if (m_view == view) return;
    m_view = view;
    m_touchesActive = false;
    resetNow();
}

void GestureRecognizer::handleTouches(TouchPhase phase, const TouchSet& touches, const Event* event) {
    if (!m_enabled || touches.empty()) return;
    auto keep = weak_from_this().lock();
    if (phase == TouchPhase::Began) {
        if (!m_touchesActive && isTerminal(m_state)) resetNow();
        m_touchesActive = true;
        m_involved = true;
        m_touchCount = touches.count();
    }
    if (m_hasPending) return; // decided; waiting on another recogniser
    m_location = touches.anyObject().locationInView(nullptr);
    if (isTerminal(m_state)) return;
    switch (phase) {
    case TouchPhase::Began: touchesBegan(touches, event); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: touchesMoved(touches, event); break;
    case TouchPhase::Ended: touchesEnded(touches, event); break;
    case TouchPhase::Cancelled: touchesCancelled(touches, event); break;
    }
}

void GestureRecognizer::touchSequenceEnded() {
    m_touchesActive = false;
    m_touchCount = 0;
    if (isTerminal(m_state) && !m_hasPending) resetNow();
}

bool GestureRecognizer::canRecognizeSimultaneouslyWith(GestureRecognizer& other) {
    if (auto d = m_delegate.lock(); d && d->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) return true;
    if (auto d = other.m_delegate.lock(); d && d->gestureRecognizerShouldRecognizeSimultaneously(other, *this))
        return true;
    return false;
}

void GestureRecognizer::otherRecognized(GestureRecognizer& recognizer) {
    if (&recognizer == this || m_state != GestureState::Possible || !m_involved) return;
    if (canRecognizeSimultaneouslyWith(recognizer)) return;
    m_hasPending = false;
    apply(GestureState::Failed);
}

bool GestureRecognizer::mayBegin() {
    if (auto d = m_delegate.lock(); d && !d->gestureRecognizerShouldBegin(*this)) return false;
    if (m_view && !m_view->gestureRecognizerShouldBegin(*this)) return false;
    if (mayBeginHook && !mayBeginHook(*this)) return false;
    return true;
}

void GestureRecognizer::setState(GestureState state) {
    auto keep = weak_from_this().lock();
    if (m_state == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended)) {
        if (!mayBegin()) {
            apply(GestureState::Failed);
            return;
        }
        for (auto& w : m_requiredToFail) {
            auto other = w.lock();
            if (!other) continue;
            GestureState os = other->m_state;
            if (os == GestureState::Began || os == GestureState::Changed ||
                (os == GestureState::Ended && other->m_involved)) {
                apply(GestureState::Failed);
                return;
            }
            if (os == GestureState::Possible && other->m_involved) {
                m_hasPending = true;
                m_pending = state;
                return;
            }
        }
    }
    apply(state);
}

void GestureRecognizer::dependencyResolved(GestureRecognizer& other, bool failed) {
    if (!m_hasPending) return;
    if (!failed) {
        m_hasPending = false;
        apply(GestureState::Failed);
        return;
    }
    for (auto& w : m_requiredToFail) {
        auto o = w.lock();
        if (o && o.get() != &other && o->m_state == GestureState::Possible && o->m_involved) return;
    }
    m_hasPending = false;
    apply(m_pending);
}

void GestureRecognizer::apply(GestureState state) {
    auto keep = weak_from_this().lock();
    GestureState old = m_state;
    m_state = state;
    bool recognized = old == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (recognized && onRecognized) onRecognized(*this);
    if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended ||
        state == GestureState::Cancelled) {
        sendActions();
    }
    if (recognized || state == GestureState::Failed) {
        auto dependents = m_dependents;
        for (auto& w : dependents) {
            if (auto d = w.lock()) d->dependencyResolved(*this, state == GestureState::Failed);
        }
    }
    if (isTerminal(m_state) && !m_touchesActive) resetNow();
}

void GestureRecognizer::sendActions() {
    auto targets = m_targets;
    for (auto& t : targets) {
        if (t.hasTarget && t.target.expired()) continue;
        if (t.action) t.action(*this);
    }
}

void GestureRecognizer::touchesCancelled(const TouchSet&, const Event*) {
    const bool begun = m_state == GestureState::Began || m_state == GestureState::Changed;
    setState(begun || !isContinuous() ? GestureState::Cancelled : GestureState::Failed);
}

void GestureRecognizer::resetNow() {
    m_state = GestureState::Possible;
    m_hasPending = false;
    m_involved = false;
    reset();
}

} // namespace pf
