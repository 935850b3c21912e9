#pragma once
// A responder that takes typed text (text fields and text views): what the keyboard and the
// driver's typing call. Ranges count UTF-16 code units.
#include "platform/ui/TextBuffer.h"

#include <memory>
#include <string>

namespace pf {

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

class TextInput {
public:
    virtual ~TextInput() = default;

    // Replaces the selection (or inserts at the cursor), when the delegate allows it.
    virtual void insertText(const std::string& text) = 0;
    // Deletes the selection or the character before the cursor, when the delegate allows it.
    virtual void deleteBackward() = 0;
    virtual bool hasText() const = 0;
    // The return key: a text field asks its delegate; a text view types a line break.
    virtual void returnKeyPressed() = 0;

    virtual KeyboardType keyboardType() const = 0;
    virtual ReturnKeyType returnKeyType() const = 0;
    virtual bool isSecureTextEntry() const = 0;
    // A view shown in place of the system keyboard while the input has the focus.
    virtual std::shared_ptr<View> inputView() const = 0;
    virtual TextRange selectedRange() const = 0;
    virtual void setSelectedRange(TextRange range) = 0;
};

} // namespace pf
