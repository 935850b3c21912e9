/*
 * Implements the editing steps that text fields and text views share. Every text edit goes through
 * change(), which asks the subclass hook before touching the buffer and reports afterwards. Taking
 * and giving up the focus wrap the base Responder calls with the should/did hooks and raise or
 * lower the shared keyboard. The cursor helpers convert between user-visible characters and UTF-16
 * offsets.
 */
#include "platform/ui/TextInput.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"

#include <algorithm>

namespace pf {

void TextInput::insertText(const std::string& text) { change(m_buffer.selectedRange(), text); }

void TextInput::deleteBackward() {
    const TextRange range = m_buffer.deletionRange();
    // An empty deletion range (cursor at the start, no selection) ends here without asking the
    // delegate.
    if (range.length == 0) return;
    change(range, "");
}

// Counts only characters that end at or before the cursor: for "a😀b" (1, 2 and 1 units) with the
// cursor at 3, the sums 1 and 3 count and 4 stops the loop, giving 2.
size_t TextInput::charactersBeforeCursor() const {
    const size_t cursor = m_buffer.selectedRange().location;
    size_t units = 0;
    size_t count = 0;
    for (const auto& c : TextBuffer::characters(m_buffer.text())) {
        units += TextBuffer::utf16Length(c);
        if (units > cursor) break;
        ++count;
    }
    return count;
}

void TextInput::putCursorAfter(size_t characters) {
    size_t units = 0;
    const auto all = TextBuffer::characters(m_buffer.text());
    // A count past the end puts the cursor at the end of the text.
    for (size_t i = 0; i < std::min(characters, all.size()); ++i) units += TextBuffer::utf16Length(all[i]);
    m_buffer.setSelectedRange({units, 0});
}

void TextInput::reloadInputViews() {
    Responder& responder = inputResponder();
    if (responder.isFirstResponder()) Keyboard::shared().show(responder, m_inputView);
}

bool TextInput::startEditing() {
    Responder& responder = inputResponder();
    if (responder.isFirstResponder()) return true;
    if (!responder.canBecomeFirstResponder()) return false;
    // Held through the delegate's calls, which may let the last owner go.
    auto self = responder.weak_from_this().lock();
    if (!self) return false;
    if (!shouldBeginEditing()) return false;
    Keyboard& keyboard = Keyboard::shared();
    keyboard.beginHandover();
    // The base call is made non-virtually, between the keyboard's handover calls.
    const bool became = responder.Responder::becomeFirstResponder();
    keyboard.endHandover();
    if (!became) return false;
    m_editing = true;
    m_buffer.setSelectedRange({m_buffer.length(), 0});
    didBeginEditing();
    // didBeginEditing may have given up the focus, so it is checked again.
    if (responder.isFirstResponder()) keyboard.show(responder, m_inputView);
    return responder.isFirstResponder();
}

bool TextInput::stopEditing() {
    Responder& responder = inputResponder();
    // Without the focus, no delegate is asked and m_editing stays as it is.
    if (!responder.isFirstResponder()) return responder.Responder::resignFirstResponder();
    auto self = responder.weak_from_this().lock();
    if (!shouldEndEditing()) return false;
    if (!responder.Responder::resignFirstResponder()) return false;
    m_editing = false;
    didEndEditing();
    Keyboard::shared().hide(responder);
    return true;
}

void TextInput::stopEditingOnLeavingWindow() {
    Responder& responder = inputResponder();
    // The overridable resign is tried first; only when it refuses is the base one forced, and
    // didEndEditing is not called.
    if (!responder.isFirstResponder() || responder.resignFirstResponder()) return;
    responder.Responder::resignFirstResponder();
    m_editing = false;
    Keyboard::shared().hide(responder);
}

void TextInput::change(TextRange range, const std::string& replacement) {
    // Keeps the view alive while the delegate runs.
    auto self = inputResponder().weak_from_this().lock();
    if (!shouldChangeText(range, replacement)) return;
    m_buffer.replace(range, replacement);
    didChangeText();
}

} // namespace pf
