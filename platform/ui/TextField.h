#pragma once
// A one-line text field. A tap or becomeFirstResponder starts editing (after asking the
// delegate) and raises the keyboard; typed text goes through the delegate's should-change
// question and each change sends the editing-changed control event. Setting the text in code
// asks nobody and sends nothing.
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBuffer.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <string>

namespace pf {

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

class TextField : public Control, public TextInput {
public:
    explicit TextField(Token token, const Rect& frame = {});
    ~TextField() override;
    static std::shared_ptr<TextField> create(const Rect& frame = {});

    std::weak_ptr<TextFieldDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { m_delegate = std::move(d); }

    const std::string& text() const { return m_buffer.text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string p) { m_placeholder = std::move(p); }
    const Font& font() const { return m_font; }
    void setFont(const Font& f) { m_font = f; }
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& c) { m_textColor = c; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment a) { m_alignment = a; }
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle s) { m_borderStyle = s; }
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode m) { m_clearButtonMode = m; }
    // Whether the clear button shows now (by its mode, the editing state and the text).
    bool isClearButtonVisible() const;
    bool isSecureTextEntry() const override { return m_secure; }
    void setSecureTextEntry(bool on) { m_secure = on; }

    // Responder
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void returnKeyPressed() override;

    // A tap on the clear button: starts editing when needed, then empties the text when the
    // delegate agrees (an editing change).
    void clearButtonTapped();

    // Where the text is drawn in the bounds: inside the border and left of the clear button.
    Rect textRect() const;
    // Where the caret is drawn, in the bounds: after the characters before the cursor.
    double caretX() const;

    // A tap starts editing with the cursor at the end; a tap while editing puts the cursor at
    // the character boundary nearest the finger.
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void willMoveToWindow(Window* newWindow) override;
    // The text as shown: bullets for secure entry, the placeholder while empty.
    std::string displayText() const override;
    std::string dumpAttributes() const override;

protected:
    Responder& inputResponder() override { return *this; }
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void didChangeText() override;

private:
    std::shared_ptr<TextFieldDelegate> liveDelegate() const { return m_delegate.lock(); }
    // Where the shown text starts, from the text rect's left.
    double textOrigin(const std::string& shown) const;

    std::weak_ptr<TextFieldDelegate> m_delegate;
    std::string m_placeholder;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    TextBorderStyle m_borderStyle = TextBorderStyle::None;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    bool m_secure = false;
};

using TextFieldPtr = std::shared_ptr<TextField>;

} // namespace pf
