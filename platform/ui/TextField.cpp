/*
 * Connects the field to its delegate and control events and computes its geometry. The delegate is
 * held weakly; each hook locks it and treats a missing delegate as agreement. Becoming and
 * resigning first responder go through startEditing and stopEditing. textRect removes the border
 * inset and the clear button from the bounds. textOrigin places the shown text within that rect.
 * caretX and touchesEnded convert between grapheme counts and x positions through TextMetric.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/TextMetric.h"

#include <algorithm>

namespace pf {

TextField::TextField(Token token, const Rect& frame) : Control(token, frame) {}

TextField::~TextField() = default;

std::shared_ptr<TextField> TextField::create(const Rect& frame) { return std::make_shared<TextField>(Token{}, frame); }

void TextField::setText(std::string text) { m_buffer.setText(std::move(text)); }

// With no text the button never shows, whatever its mode.
bool TextField::isClearButtonVisible() const {
    if (!hasText()) return false;
    switch (m_clearButtonMode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return m_editing;
    case TextFieldViewMode::UnlessEditing: return !m_editing;
    case TextFieldViewMode::Always: return true;
    }
    // Reached only for a value outside the enum.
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
    // Holds a strong reference for the rest of the call, so the field outlives a delegate or
    // action target that drops its last other reference.
    auto self = sharedSelf<TextField>();
    if (auto d = liveDelegate(); d && !d->textFieldShouldReturn(*this)) return;
    // The platform's "did end on exit": a field with an action for it gives up the focus.
    const bool leaves = hasActions(ControlEvent::EditingDidEndOnExit);
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    // First responder is checked again because an action may already have moved the focus.
    if (leaves && isFirstResponder()) resignFirstResponder();
}

void TextField::clearButtonTapped() {
    auto self = sharedSelf<TextField>();
    // A field that is not editing must win first responder first; if it is refused, nothing is
    // cleared.
    if (!isFirstResponder() && !becomeFirstResponder()) return;
    if (!hasText()) return;
    if (auto d = liveDelegate(); d && !d->textFieldShouldClear(*this)) return;
    // Clearing skips shouldChangeText and sends EditingChanged itself; setText also puts the
    // cursor at 0.
    m_buffer.setText({});
    sendActionsForControlEvents(ControlEvent::EditingChanged);
}

Rect TextField::textRect() const {
    const Rect r = bounds();
    double inset = 0;
    switch (m_borderStyle) {
    case TextBorderStyle::RoundedRect: inset = 7; break;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel: inset = 4; break;
    case TextBorderStyle::None: break;
    }
    // Example: RoundedRect bounds of 200×31 give x 7 and width 186. With the clear button showing,
    // the width becomes 186 - min(19,31) - 6 = 161.
    Rect box{r.x() + inset, r.y(), std::max(0.0, r.width() - 2 * inset), r.height()};
    if (isClearButtonVisible()) box.size.width = std::max(0.0, box.width() - std::min(19.0, r.height()) - 6);
    return box;
}

double TextField::textOrigin(const std::string& shown) const {
    const double room = textRect().width();
    // The placeholder counts as width 0, so an empty field places it only by its alignment.
    // Example: room 100 and text width 130 give an origin of -30, so 30 points scroll off on the
    // left.
    const double width = hasText() ? TextMetric::width(shown, m_font) : 0;
    // Text wider than the field is drawn with its end in view.
    if (width > room || m_alignment == TextAlignment::Right) return room - width;
    return m_alignment == TextAlignment::Center ? (room - width) / 2 : 0;
}

double TextField::caretX() const {
    const Rect box = textRect();
    const std::string shown = displayText();
    double before = 0;
    if (hasText()) {
        const auto characters = TextMetric::characters(shown);
        // Bullets are one per grapheme, so the cursor's character count fits secure text too; min
        // guards the index into characters.
        const size_t n = std::min(charactersBeforeCursor(), characters.size());
        before = TextMetric::width(std::string_view(shown).substr(0, n > 0 ? characters[n - 1].end : 0), m_font);
    }
    // The clamp keeps the caret inside the text rect even when the origin is negative.
    return box.minX() + std::clamp(textOrigin(shown) + before, 0.0, box.width());
}

void TextField::touchesEnded(const TouchSet& touches, const Event* event) {
    const Point at = touches.empty() ? Point{} : touches.anyObject().locationInView(this);
    const bool inside = !touches.empty() && pointInside(at, event);
    // Read before the base class handles the touch. A tap that starts editing leaves the cursor
    // where editing put it, rather than under the finger.
    const bool wasEditing = isEditing();
    Control::touchesEnded(touches, event);
    if (!inside || !isEnabled()) return;
    if (!wasEditing || !isEditing()) {
        becomeFirstResponder();
        return;
    }
    if (!hasText()) return;
    const std::string shown = displayText();
    // The x is taken relative to where the text starts. Example: a touch at 60 with minX 7 and
    // origin 0 gives 53. offsetAt returns a byte offset, which is turned into a grapheme count.
    const double x = at.x - textRect().minX() - textOrigin(shown);
    const size_t offset = TextMetric::offsetAt(shown, m_font, x);
    putCursorAfter(TextMetric::characters(std::string_view(shown).substr(0, offset)).size());
}

void TextField::willMoveToWindow(Window* newWindow) {
    // A null window means the field is leaving its window, so editing stops.
    if (!newWindow) stopEditingOnLeavingWindow();
}

std::string TextField::displayText() const {
    if (!hasText()) return m_placeholder;
    if (m_secure) {
        std::string dots;
        // One bullet per grapheme, so an emoji sequence shows as one dot.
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
