#include "platform/ui/TextField.h"

#include "platform/ui/Keyboard.h"

namespace pf {

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : Control(frame) {}

TextField::~TextField() = default;

std::shared_ptr<TextField> TextField::create(const Rect& frame) { return std::make_shared<TextField>(frame); }

void TextField::setText(std::string text) { m_buffer.setText(std::move(text)); }

bool TextField::isClearButtonVisible() const {
    if (!hasText()) return false;
    switch (m_clearButtonMode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return m_editing;
    case TextFieldViewMode::UnlessEditing: return !m_editing;
    case TextFieldViewMode::Always: return true;
    }
    return false;
}

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = sharedSelf<TextField>();
    if (!self) return false;
    if (auto d = liveDelegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    Keyboard& keyboard = Keyboard::shared();
    keyboard.beginHandover();
    const bool became = Responder::becomeFirstResponder();
    keyboard.endHandover();
    if (!became) return false;
    m_editing = true;
    m_buffer.setSelectedRange({m_buffer.length(), 0});
    if (auto d = liveDelegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    if (isFirstResponder()) keyboard.show(*this, m_inputView);
    return isFirstResponder();
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return Responder::resignFirstResponder();
    auto self = sharedSelf<TextField>();
    if (auto d = liveDelegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    if (!Responder::resignFirstResponder()) return false;
    m_editing = false;
    if (auto d = liveDelegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    Keyboard::shared().hide(*this);
    return true;
}

void TextField::reloadInputViews() {
    if (isFirstResponder()) Keyboard::shared().show(*this, m_inputView);
}

void TextField::change(TextRange range, const std::string& replacement) {
    auto self = sharedSelf<TextField>();
    if (auto d = liveDelegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return;
    m_buffer.replace(range, replacement);
    sendActionsForControlEvents(ControlEvent::EditingChanged);
}

void TextField::insertText(const std::string& text) { change(m_buffer.selectedRange(), text); }

void TextField::deleteBackward() {
    const TextRange range = m_buffer.deletionRange();
    if (range.length == 0) return;
    change(range, "");
}

void TextField::returnKeyPressed() {
    auto self = sharedSelf<TextField>();
    if (auto d = liveDelegate(); d && !d->textFieldShouldReturn(*this)) return;
    // The platform's "did end on exit": a field with an action for it gives up the focus.
    const bool leaves = hasActions(ControlEvent::EditingDidEndOnExit);
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    if (leaves && isFirstResponder()) resignFirstResponder();
}

void TextField::clearButtonTapped() {
    auto self = sharedSelf<TextField>();
    if (!isFirstResponder() && !becomeFirstResponder()) return;
    if (!hasText()) return;
    if (auto d = liveDelegate(); d && !d->textFieldShouldClear(*this)) return;
    m_buffer.setText({});
    sendActionsForControlEvents(ControlEvent::EditingChanged);
}

void TextField::touchesEnded(const TouchSet& touches, const Event* event) {
    const bool inside = !touches.empty() && pointInside(touches.anyObject().locationInView(this), event);
    Control::touchesEnded(touches, event);
    if (inside && isEnabled()) becomeFirstResponder();
}

void TextField::willMoveToWindow(Window* newWindow) {
    // A field taken off the screen loses the focus whatever its delegate says.
    if (!newWindow && isFirstResponder()) {
        if (!resignFirstResponder()) {
            Responder::resignFirstResponder();
            m_editing = false;
            Keyboard::shared().hide(*this);
        }
    }
}

std::string TextField::displayText() const {
    if (!hasText()) return m_placeholder;
    if (m_secure) {
        std::string dots;
        for (size_t i = 0; i < TextBuffer::characters(text()).size(); ++i) dots += "\u2022";
        return dots;
    }
    return text();
}

std::string TextField::dumpAttributes() const {
    std::string out = Control::dumpAttributes();
    auto add = [&](const std::string& s) { out += " " + s; };
    if (!hasText() && !m_placeholder.empty()) add("placeholder");
    if (m_secure) add("secure");
    if (m_editing) add("editing");
    return out;
}

} // namespace pf
