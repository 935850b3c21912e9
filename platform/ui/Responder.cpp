/*
 * Implements touch bookkeeping and the first-responder rules. A Touch stores its current and
 * previous points in window coordinates and converts them on request. The default touch handlers
 * pass each event up through nextResponder(). Focus is held as a weak pointer in a
 * FirstResponderSlot taken from the current environment's services, so becomeFirstResponder must
 * first get the current holder to resign.
 */
#include "platform/ui/Responder.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {
// Held weakly, so a focused responder that is destroyed leaves the slot empty instead of being
// kept alive by it.
struct FirstResponderSlot {
    static std::shared_ptr<FirstResponderSlot> create() { return std::make_shared<FirstResponderSlot>(); }
    std::weak_ptr<Responder> current;
};

FirstResponderSlot& slot() { return *Environment::current().service<FirstResponderSlot>(); }
} // namespace

Point Touch::locationInView(const View* view) const {
    if (!view) return m_location;
    return view->convertPointFrom(m_location, nullptr);
}

Point Touch::previousLocationInView(const View* view) const {
    if (!view) return m_previous;
    return view->convertPointFrom(m_previous, nullptr);
}

View* Touch::view() const { return m_view.lock().get(); }

Window* Touch::window() const { return m_window.lock().get(); }

void Touch::update(TouchPhase phase, Point windowPoint, double timestamp) {
    // At Began there is no earlier point, so previous equals the new one; later phases shift the
    // old location into previous, e.g. Began at (5,5) then Moved to (8,5) leaves previous (5,5).
    m_previous = phase == TouchPhase::Began ? windowPoint : m_location;
    m_location = windowPoint;
    m_phase = phase;
    m_timestamp = timestamp;
}

void Touch::attach(const std::shared_ptr<View>& view, const std::shared_ptr<Window>& window, int tapCount) {
    m_view = view;
    m_window = window;
    m_tapCount = tapCount;
}

void Responder::touchesBegan(const TouchSet& touches, const Event* event) {
    if (auto* next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event* event) {
    if (auto* next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event* event) {
    if (auto* next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event* event) {
    if (auto* next = nextResponder()) next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // A responder that no shared_ptr owns yet (still inside its constructor) cannot be stored in
    // the weak slot, so it cannot take focus.
    auto self = weak_from_this().lock();
    if (!self) return false;
    if (auto current = slot().current.lock()) {
        // The holder may refuse through canResignFirstResponder; focus then stays where it was and
        // this call fails.
        if (!current->resignFirstResponder()) return false;
    }
    slot().current = self;
    return true;
}

bool Responder::resignFirstResponder() {
    if (!canResignFirstResponder()) return false;
    // The slot is cleared only when this object holds it; resigning while not focused still
    // reports success when allowed.
    if (isFirstResponder()) slot().current.reset();
    return true;
}

bool Responder::isFirstResponder() const { return slot().current.lock().get() == this; }

Responder* Responder::currentFirstResponder() { return slot().current.lock().get(); }

} // namespace pf
