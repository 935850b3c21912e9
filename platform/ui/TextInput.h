#pragma once
// A responder that takes typed text (text fields and text views): what the keyboard and the
// driver's typing call. Ranges count UTF-16 code units.
#include "platform/ui/TextBuffer.h"

#include <memory>
#include <string>

namespace pf {

class Responder;
class View;

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch,
};

enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// It also holds what text fields and text views share: the text and its selection, the
// editing state, the keyboard's settings and the steps of taking and giving up the focus.
// Each kind asks and tells its own delegate through the hooks below.
class TextInput {
public:
    virtual ~TextInput() = default;

    // Replaces the selection (or inserts at the cursor), when the delegate allows it.
    virtual void insertText(const std::string& text);
    // Deletes the selection or the character before the cursor, when the delegate allows it.
    virtual void deleteBackward();
    virtual bool hasText() const { return m_buffer.length() > 0; }
    // The return key: a text field asks its delegate; a text view types a line break.
    virtual void returnKeyPressed() = 0;

    virtual KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType t) { m_keyboardType = t; }
    virtual ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType t) { m_returnKeyType = t; }
    virtual bool isSecureTextEntry() const = 0;
    // A view shown in place of the system keyboard while the input has the focus.
    virtual std::shared_ptr<View> inputView() const { return m_inputView; }
    void setInputView(std::shared_ptr<View> view) { m_inputView = std::move(view); }
    // Shows the current input view in place of the keyboard while editing.
    void reloadInputViews();
    virtual TextRange selectedRange() const { return m_buffer.selectedRange(); }
    virtual void setSelectedRange(TextRange range) { m_buffer.setSelectedRange(range); }
    bool isEditing() const { return m_editing; }

protected:
    // The view itself.
    virtual Responder& inputResponder() = 0;

    // Takes the focus after asking the delegate, puts the cursor at the end and raises the
    // keyboard; true when the input has the focus afterwards.
    bool startEditing();
    // Gives the focus up when the delegate agrees, and lowers the keyboard.
    bool stopEditing();
    // An input taken off the screen loses the focus whatever its delegate says.
    void stopEditingOnLeavingWindow();
    // The characters (as the user sees them) before the cursor; the cursor put after the
    // first n of them.
    size_t charactersBeforeCursor() const;
    void putCursorAfter(size_t characters);
    // Replaces `range` when the delegate allows it, then reports the change.
    void change(TextRange range, const std::string& replacement);

    virtual bool shouldBeginEditing() { return true; }
    virtual void didBeginEditing() {}
    virtual bool shouldEndEditing() { return true; }
    virtual void didEndEditing() {}
    virtual bool shouldChangeText(TextRange range, const std::string& replacement) { return true; }
    virtual void didChangeText() {}

    TextBuffer m_buffer;
    bool m_editing = false;

private:
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    std::shared_ptr<View> m_inputView;
};

} // namespace pf
