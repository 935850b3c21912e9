#include "platform/ui/Keyboard.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {
constexpr int kAnimationCurve = 7; // the keyboard's own curve, as the platform reports it

bool isNumberField(KeyboardType type) {
    return type == KeyboardType::NumberPad || type == KeyboardType::PhonePad || type == KeyboardType::DecimalPad;
}

std::string returnTitle(ReturnKeyType type) {
    switch (type) {
    case ReturnKeyType::Go: return "前往";
    case ReturnKeyType::Google:
    case ReturnKeyType::Yahoo:
    case ReturnKeyType::Search: return "搜索";
    case ReturnKeyType::Join: return "加入";
    case ReturnKeyType::Next: return "下一项";
    case ReturnKeyType::Route: return "路线";
    case ReturnKeyType::Send: return "发送";
    case ReturnKeyType::Done: return "完成";
    case ReturnKeyType::EmergencyCall: return "紧急呼叫";
    case ReturnKeyType::Default: break;
    }
    return "换行";
}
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
    if (!m_visible || m_responder.lock().get() != &input) {
        // A new input opens the keyboard its field asks for.
        const auto* text = dynamic_cast<const TextInput*>(&input);
        const bool digits = text && isNumberField(text->keyboardType());
        m_page = !digits                                   ? KeyboardPage::Letters
                 : Environment::current().device().isPad() ? KeyboardPage::Digits
                                                           : KeyboardPage::NumberPad;
        m_shifted = false;
    }
    m_pressed.reset();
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
        m_host = View::create();
        m_host->setName("keyboardHost");
        m_window->addSubview(m_host);
    }
    // As on the platform, the input view lies in a host at the keyboard's place, its own
    // frame at the host's origin.
    m_window->setFrame(Screen::mainScreen().bounds());
    m_host->setFrame(m_frame);
    m_inputView->setFrame({0, 0, m_frame.width(), m_frame.height()});
    m_host->addSubview(m_inputView);
}

Window* Keyboard::inputWindow() const { return m_inputView && m_visible ? m_window.get() : nullptr; }

KeyboardLayout Keyboard::layout() const {
    if (!m_visible || m_inputView) return {};
    std::string extra;
    std::string title = returnTitle(ReturnKeyType::Default);
    if (const auto* text = dynamic_cast<const TextInput*>(responder())) {
        if (text->keyboardType() == KeyboardType::PhonePad) extra = "+";
        if (text->keyboardType() == KeyboardType::DecimalPad) extra = ".";
        title = returnTitle(text->returnKeyType());
    }
    return KeyboardLayout::of(m_frame, m_page, m_shifted, extra, title);
}

bool Keyboard::touchDown(Point p) {
    m_pressed.reset();
    if (!m_visible || m_inputView || !m_frame.contains(p)) return false;
    const KeyboardLayout keys = layout();
    if (const KeyboardKey* key = keys.keyAt(p)) m_pressed = *key;
    return true;
}

void Keyboard::touchUp(Point p) {
    if (!m_pressed) return;
    const KeyboardKey key = *m_pressed;
    m_pressed.reset();
    if (!m_visible || m_inputView || !key.reach.contains(p)) return;
    pressKey(key);
}

void Keyboard::pressKey(const KeyboardKey& key) {
    using Kind = KeyboardKey::Kind;
    auto holder = m_responder.lock();
    auto* text = dynamic_cast<TextInput*>(holder.get());
    switch (key.kind) {
    case Kind::Shift: m_shifted = !m_shifted; return;
    case Kind::ToDigits: m_page = KeyboardPage::Digits; return;
    case Kind::ToLetters: m_page = KeyboardPage::Letters; return;
    case Kind::Character:
        m_shifted = false;
        if (text) text->insertText(key.label);
        return;
    case Kind::Space:
        if (text) text->insertText(" ");
        return;
    case Kind::Delete:
        if (text) text->deleteBackward();
        return;
    case Kind::Return:
        if (text) text->returnKeyPressed();
        return;
    }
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
