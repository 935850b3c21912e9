#include "platform/ui/Keyboard.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {
constexpr int kAnimationCurve = 7; // the keyboard's own curve, as the platform reports it
} // namespace

Keyboard& Keyboard::shared() { return *Environment::current().service<Keyboard>(); }

Keyboard::Keyboard(Token) {
    const Rect screen = Screen::mainScreen().bounds();
    m_frame = {0, screen.height(), screen.width(), systemKeyboardHeight()};
}

Keyboard::~Keyboard() {
    if (m_pending) m_pending->invalidate();
}

Responder* Keyboard::responder() const { return m_visible ? m_responder.lock().get() : nullptr; }

double Keyboard::systemKeyboardHeight() const {
    const Rect screen = Screen::mainScreen().bounds();
    if (!Environment::current().device().isPad()) return 216;
    return screen.width() < screen.height() ? 264 : 352;
}

void Keyboard::show(Responder& input, std::shared_ptr<View> inputView) {
    const Rect screen = Screen::mainScreen().bounds();
    const double height = inputView ? inputView->frame().height() : systemKeyboardHeight();
    const Rect to{0, screen.height() - height, screen.width(), height};
    const Rect from = m_visible ? m_frame : Rect{0, screen.height(), screen.width(), height};
    m_responder = input.weak_from_this();
    if (m_inputView && m_inputView != inputView) m_inputView->removeFromSuperview();
    m_inputView = std::move(inputView);
    m_visible = true;
    m_frame = to;
    placeInputView();
    post(true, from, to);
}

void Keyboard::screenDidTurn() {
    const Rect screen = Screen::mainScreen().bounds();
    const double height = m_inputView ? m_inputView->frame().height() : systemKeyboardHeight();
    const Rect from = m_frame;
    if (!m_visible) {
        m_frame = {0, screen.height(), screen.width(), height};
        return;
    }
    m_frame = {0, screen.height() - height, screen.width(), height};
    placeInputView();
    post(true, from, m_frame);
}

void Keyboard::hide(Responder& input) {
    if (m_handover > 0 || !m_visible) return;
    if (auto current = m_responder.lock(); current && current.get() != &input) return;
    const Rect from = m_frame;
    const Rect to{from.x(), Screen::mainScreen().bounds().height(), from.width(), from.height()};
    m_visible = false;
    m_frame = to;
    m_responder.reset();
    if (m_inputView) m_inputView->removeFromSuperview();
    m_inputView.reset();
    post(false, from, to);
}

void Keyboard::placeInputView() {
    if (!m_inputView) return;
    if (!m_window) {
        m_window = Window::create();
        m_window->setName("keyboard");
        Application::shared().addWindow(m_window);
    }
    m_inputView->setFrame(m_frame);
    m_window->addSubview(m_inputView);
}

void Keyboard::post(bool showing, const Rect& from, const Rect& to) {
    Value info = Value::object();
    info[kBoundsUserInfoKey] = valueFromRect({0, 0, to.width(), to.height()});
    info[kFrameBeginUserInfoKey] = valueFromRect(from);
    info[kFrameEndUserInfoKey] = valueFromRect(to);
    info[kAnimationDurationUserInfoKey] = kAnimationDuration;
    info[kAnimationCurveUserInfoKey] = kAnimationCurve;
    if (m_pending) m_pending->invalidate();
    auto& center = NotificationCenter::defaultCenter();
    center.post(kWillChangeFrameNotification, info);
    center.post(showing ? kWillShowNotification : kWillHideNotification, info);
    m_pending = Environment::current().runLoop().after(kAnimationDuration, [showing, info] {
        auto& c = NotificationCenter::defaultCenter();
        c.post(kDidChangeFrameNotification, info);
        c.post(showing ? kDidShowNotification : kDidHideNotification, info);
    });
}

Value Keyboard::valueFromRect(const Rect& r) {
    return Value{{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

Rect Keyboard::rectFromValue(const Value& v) {
    return {numberAt(v, "x"), numberAt(v, "y"), numberAt(v, "width"), numberAt(v, "height")};
}

} // namespace pf
