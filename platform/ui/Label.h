#pragma once
// A label: text in a font and colour, aligned, on a number of lines (0: as many as needed),
// measured by the platform's text metric. With "adjusts font size to fit width" a one-line
// label shrinks its font until the text fits its width, not below the minimum scale.
#include "platform/ui/Font.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/View.h"

namespace pf {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

// Text with paragraph attributes: the spacing added between lines, and optionally a font
// and a colour for the whole text.
struct AttributedText {
    std::string text;
    double lineSpacing = 0;
    std::optional<Font> font;
    std::optional<Color> color;
    bool operator==(const AttributedText&) const = default;
};

class Label : public View {
public:
    explicit Label(Token token, const Rect& frame = {});
    static std::shared_ptr<Label> create(const Rect& frame = {}) { return std::make_shared<Label>(Token{}, frame); }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(const Color& c) { m_textColor = c; }
    Color highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const Color& c) { m_highlightedTextColor = c; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on) { m_highlighted = on; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment a) { m_alignment = a; }
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode m) { m_lineBreakMode = m; }
    bool adjustsFontSizeToFitWidth() const { return m_adjusts; }
    void setAdjustsFontSizeToFitWidth(bool on) { m_adjusts = on; }
    double minimumScaleFactor() const { return m_minimumScale; }
    void setMinimumScaleFactor(double s) { m_minimumScale = s; }
    // The older form: the smallest font size in points.
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double s) { m_minimumFontSize = s; }
    Color shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& c) { m_shadowColor = c; }
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size s) { m_shadowOffset = s; }

    // Attributed text sets the plain text too; setting plain text drops the attributes.
    const std::optional<AttributedText>& attributedText() const { return m_attributed; }
    void setAttributedText(const AttributedText& a);
    double lineSpacing() const { return m_attributed ? m_attributed->lineSpacing : 0; }

    // The font as drawn in the current bounds (smaller when shrunk to fit).
    Font displayFont() const;
    // The font a line of this text is drawn in within the width: the label's own, shrunk as
    // far as its minimum when it adjusts to fit (a button draws its title so).
    Font fontToFit(std::string_view text, double width) const;
    // The lines as drawn in the current bounds.
    std::vector<std::string> displayLines() const;
    // Text size for a width (numberOfLines 1: one unbounded line).
    Size sizeThatFits(Size size) const override;

    std::string displayText() const override { return m_text; }

private:
    TextLayout layoutFor(double width, const Font& font) const;

    std::string m_text;
    Font m_font = Font::systemFont(17);
    Color m_textColor = Color::black();
    Color m_highlightedTextColor = Color::clear();
    bool m_highlighted = false;
    bool m_enabled = true;
    TextAlignment m_alignment = TextAlignment::Left;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncateTail;
    bool m_adjusts = false;
    double m_minimumScale = 0;
    double m_minimumFontSize = 0;
    Color m_shadowColor = Color::clear();
    Size m_shadowOffset{0, -1};
    std::optional<AttributedText> m_attributed;
};

} // namespace pf
