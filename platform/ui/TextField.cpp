#include "platform/ui/TextField.h"

namespace pf {

TextField::TextField(Token token, const Rect& frame) : Control(token, frame) {}

TextField::~TextField() = default;

std::shared_ptr<TextField> TextField::create(const Rect& frame) { return std::make_shared<TextField>(Token{}, frame); }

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

bool TextField::becomeFirstResponder() { return startEditing(); }

bool TextField::resignFirstResponder() { return stopEditing(); }

bool TextField::shouldBeginEditing() {
    auto d = liveDelegate();
    return !d || d->textFieldShouldBeginEditing(*this);
}

void TextField::didBeginEditing() {
    if (auto d = liveDelegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
}

bool TextField::shouldEndEditing() {
    auto d = liveDelegate();
    return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didEndEditing() {
    if (auto d = liveDelegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
}

bool TextField::shouldChangeText(TextRange range, const std::string& replacement) {
    auto d = liveDelegate();
    return !d || d->textFieldShouldChangeCharactersInRange(*this, range, replacement);
}

void TextField::didChangeText() { sendActionsForControlEvents(ControlEvent::EditingChanged); }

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
    if (!newWindow) stopEditingOnLeavingWindow();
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
