#pragma once
// A scrolling, multi-line text view. Editing works as in a text field: becoming first
// responder asks the delegate first and raises the keyboard; typed text goes through the
// delegate's should-change question and each change is reported with did change. A view
// that is not editable takes no focus. Its content is as high as its text laid out by the
// text metric at its width, within 8-point margins.
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextBuffer.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>

namespace pf {

class TextView : public ScrollView, public TextInput {
public:
    explicit TextView(Token token, const Rect& frame = {});
    ~TextView() override;
    static std::shared_ptr<TextView> create(const Rect& frame = {});

    // The delegate is also the scroll view's delegate.
    std::weak_ptr<TextViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<TextViewDelegate> d);

    const std::string& text() const { return m_buffer.text(); }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(const Font& f);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& c) { m_textColor = c; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment a) { m_alignment = a; }
    bool isEditable() const { return m_editable; }
    // Making a view not editable ends its editing.
    void setEditable(bool on);
    bool isSecureTextEntry() const override { return false; }

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void returnKeyPressed() override { insertText("\n"); }

    void setFrame(const Rect& frame) override;
    // Where the caret is drawn, in the content: the top of its line, after the characters
    // before the cursor.
    Point caretPoint() const;

    // A tap starts editing with the cursor at the end; a tap while editing puts the cursor at
    // the character boundary nearest the finger.
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void willMoveToWindow(Window* newWindow) override;
    std::string displayText() const override { return text(); }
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
    void updateContentSize();
    TextLayout textLayout() const;
    // Where a line starts, from the text's left.
    double lineOrigin(const TextLayout& layout, size_t line) const;
    std::shared_ptr<TextViewDelegate> liveDelegate() const { return m_delegate.lock(); }

    std::weak_ptr<TextViewDelegate> m_delegate;
    Font m_font = Font::systemFont(12);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_editable = true;
};

using TextViewPtr = std::shared_ptr<TextView>;

} // namespace pf
