/*
 * Hosts a root view controller's view and turns raw touches at window points into touch
 * deliveries. touchDown hit-tests the point, builds a Touch and a Session holding the enabled
 * recognizers of the hit view and its ancestors, and installs callbacks on those recognizers.
 * touchMove, touchUp and touchCancel find the session by its touch and deliver the phase:
 * recognizers get it first, then the hit view, unless a recognizer that cancels touches in its
 * view has already recognized. Ending a session clears the recognizer hooks. Root view controller
 * appearance calls happen only once the window is visible.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 20;
} // namespace

Window::Window(Token token, const Rect& frame) : View(token, frame) {}

Window::~Window() = default;

std::shared_ptr<Window> Window::create(const Rect& frame) { return std::make_shared<Window>(Token{}, frame); }

std::shared_ptr<Window> Window::create() { return create(Screen::mainScreen().bounds()); }

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (controller == m_root) return;
    // Keeps the window alive while the controller's loading code runs.
    auto keepSelf = sharedSelf<Window>();
    auto old = m_root;
    m_root = controller;
    // view() loads the controller before any appearance call. Loading can run code that sets
    // another root, which the check below detects.
    if (controller) controller->view();
    if (m_root != controller) return; // replaced again while loading
    // While hidden, only the old view is detached, with no appearance calls. installRootView
    // inserts the new one when the window is first shown.
    if (!m_visible) {
        if (old && old->m_view && old->m_view->superview() == this) old->m_view->removeFromSuperview();
        return;
    }
    // Both begin calls come before the view swap and both end calls after it, so each controller
    // sees begin, swap, end in that order.
    if (old) old->beginAppearanceTransition(false, false);
    if (controller) controller->beginAppearanceTransition(true, false);
    // The new view takes the old view's index so that covers and dialogs added above the root stay
    // above it. The index is 0, the bottom, when the old view was not in this window.
    size_t index = 0;
    if (old && old->m_view && old->m_view->superview() == this) {
        auto& subs = subviews();
        // The index is computed before removal, which would shift the later subviews down.
        index = static_cast<size_t>(std::find(subs.begin(), subs.end(), old->m_view) - subs.begin());
        old->m_view->removeFromSuperview();
    }
    if (controller) {
        auto v = controller->view();
        v->setFrame(bounds());
        insertSubview(v, index);
    }
    if (old) old->endAppearanceTransition();
    if (controller) controller->endAppearanceTransition();
}

// Inserts the root view at the bottom only if it is not already here, then runs a complete
// appearance transition.
void Window::installRootView() {
    if (!m_root) return;
    auto v = m_root->view();
    if (v->superview() != this) {
        v->setFrame(bounds());
        insertSubview(v, 0);
    }
    m_root->beginAppearanceTransition(true, false);
    m_root->endAppearanceTransition();
}

// Every call makes the window key and unhides it. Only the first call marks it visible and
// installs the root.
void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
    if (m_visible) return;
    m_visible = true;
    installRootView();
}

void Window::makeKeyWindow() {
    if (auto self = sharedSelf<Window>()) Application::shared().setKeyWindow(self);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

View* Window::viewAtPoint(Point p) {
    // Lays out first so that the hit test uses current frames.
    layoutIfNeeded();
    // A shown alert or action sheet lies above every window and takes every touch.
    if (!SystemDialog::shownDialogs().empty()) return nullptr;
    return hitTest(p, nullptr);
}

// Matches by touch pointer. Returns null for ended or unknown touches, so later calls with them do
// nothing.
Window::Session* Window::sessionFor(const std::shared_ptr<Touch>& touch) {
    for (auto& s : m_sessions) {
        if (s->touch == touch) return s.get();
    }
    return nullptr;
}

std::shared_ptr<Touch> Window::touchDown(Point p) {
    auto self = sharedSelf<Window>();
    double now = Environment::current().now();
    View* hit = viewAtPoint(p);
    // With no hit view, as when a dialog is shown, the session has no view and no recognizers, but
    // the touch is still returned.
    auto hitShared = hit ? hit->sharedSelf<View>() : nullptr;

    bool near = std::hypot(p.x - m_lastTapPoint.x, p.y - m_lastTapPoint.y) <= kMultiTapDistance;
    int tapCount = (now - m_lastTapTime <= kMultiTapInterval && near) ? m_lastTapCount + 1 : 1;

    auto touch = std::make_shared<Touch>();
    touch->attach(hitShared, self, tapCount);
    touch->update(TouchPhase::Began, p, now);

    auto session = std::make_shared<Session>();
    session->touch = touch;
    session->view = hitShared;
    // Walks from the hit view up through its superviews, innermost recognizers first. If a
    // recognizer's delegate has expired, the recognizer is kept.
    for (View* v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            if (auto d = r->delegate().lock(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *touch)) continue;
            session->recognizers.push_back(r);
        }
    }
    Session* raw = session.get();
    // The callbacks capture weak pointers because the session owns the recognizers. Strong
    // captures would form cycles through the recognizer, the callback and the session.
    std::weak_ptr<Window> weakSelf = self;
    std::weak_ptr<Session> weakSession = session;
    for (auto& r : session->recognizers) {
        r->onRecognized = [weakSelf, weakSession](GestureRecognizer& g) {
            auto w = weakSelf.lock();
            auto s = weakSession.lock();
            if (w && s) w->recognized(*s, g);
        };
        // A tap meant for a control inside the recogniser's view goes to the control.
        r->mayBeginHook = [weakSession](GestureRecognizer& g) {
            auto s = weakSession.lock();
            if (!s) return true;
            auto v = s->view.lock();
            auto* control = dynamic_cast<Control*>(v.get());
            // A tap recognizer on an ancestor yields when the hit view is an enabled control that
            // is not the recognizer's own view. Other recognizer kinds are not held back.
            if (control && control->isEnabled() && control != g.view() && dynamic_cast<TapGestureRecognizer*>(&g)) {
                return false;
            }
            return true;
        };
    }
    // The session is registered before Began is delivered, so sessionFor finds it from inside the
    // handlers.
    m_sessions.push_back(session);
    deliver(*raw, TouchPhase::Began);
    return touch;
}

void Window::touchMove(const std::shared_ptr<Touch>& touch, Point p) {
    Session* s = sessionFor(touch);
    if (!s) return;
    touch->update(TouchPhase::Moved, p, Environment::current().now());
    deliver(*s, TouchPhase::Moved);
}

void Window::touchUp(const std::shared_ptr<Touch>& touch, Point p) {
    Session* s = sessionFor(touch);
    if (!s) return;
    double now = Environment::current().now();
    touch->update(TouchPhase::Ended, p, now);
    // Only ended touches set the multi-tap reference; cancelled ones leave it as it was.
    m_lastTapTime = now;
    m_lastTapPoint = p;
    m_lastTapCount = touch->tapCount();
    deliver(*s, TouchPhase::Ended);
    // Ended is delivered before the hooks are cleared, so a recognizer can still report
    // recognition on touch-up.
    endSession(touch);
}

void Window::touchCancel(const std::shared_ptr<Touch>& touch) {
    Session* s = sessionFor(touch);
    if (!s) return;
    // No new point arrives on cancel, so the touch's last location is reused.
    touch->update(TouchPhase::Cancelled, touch->locationInView(nullptr), Environment::current().now());
    deliver(*s, TouchPhase::Cancelled);
    endSession(touch);
}

void Window::endSession(const std::shared_ptr<Touch>& touch) {
    auto it = std::find_if(m_sessions.begin(), m_sessions.end(), [&](const auto& s) { return s->touch == touch; });
    if (it == m_sessions.end()) return;
    // The copy keeps the session alive after erase while its recognizers are reset.
    auto session = *it;
    m_sessions.erase(it);
    for (auto& r : session->recognizers) {
        r->onRecognized = nullptr;
        r->mayBeginHook = nullptr;
        r->touchSequenceEnded();
    }
}

void Window::deliver(Session& s, TouchPhase phase) {
    // Local copies of the touch and the recognizer list keep both alive if a handler ends the
    // session during delivery.
    auto keepTouch = s.touch;
    TouchSet set({s.touch});
    Event event{set, s.touch->timestamp()};
    auto recognizers = s.recognizers;
    for (auto& r : recognizers) r->handleTouches(phase, set, &event);
    // Once a cancelling recognizer has fired, the view has already received touchesCancelled from
    // recognized and gets no further phases.
    if (s.viewCancelled) return;
    auto v = s.view.lock();
    if (!v) return;
    switch (phase) {
    case TouchPhase::Began: v->touchesBegan(set, &event); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: v->touchesMoved(set, &event); break;
    case TouchPhase::Ended: v->touchesEnded(set, &event); break;
    case TouchPhase::Cancelled: v->touchesCancelled(set, &event); break;
    }
}

void Window::recognized(Session& s, GestureRecognizer& r) {
    // Every other recognizer of the session hears of the recognition. The view's touch is
    // cancelled at most once.
    auto recognizers = s.recognizers;
    for (auto& other : recognizers) {
        if (other.get() != &r) other->otherRecognized(r);
    }
    if (r.cancelsTouchesInView() && !s.viewCancelled) {
        s.viewCancelled = true;
        if (auto v = s.view.lock()) {
            TouchSet set({s.touch});
            Event event{set, s.touch->timestamp()};
            v->touchesCancelled(set, &event);
        }
    }
}

} // namespace pf
