#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace pf {

Label::Label(Token token, const Rect& frame) : View(token, frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text) {
    m_text = std::move(text);
    m_attributed.reset();
    setNeedsLayout();
}

void Label::setFont(const Font& font) {
    m_font = font;
    setNeedsLayout();
}

void Label::setNumberOfLines(int n) { m_numberOfLines = std::max(n, 0); }

void Label::setAttributedText(const AttributedText& a) {
    m_attributed = a;
    m_text = a.text;
    if (a.font) m_font = *a.font;
    if (a.color) m_textColor = *a.color;
    setNeedsLayout();
}

TextLayout Label::layoutFor(double width, const Font& font) const {
    LineBreakMode mode = m_lineBreakMode == LineBreakMode::CharWrap ? LineBreakMode::CharWrap : LineBreakMode::WordWrap;
    if (m_numberOfLines == 1) return TextMetric::layout(m_text, font, 0, 1, mode);
    return TextMetric::layout(m_text, font, width, m_numberOfLines, mode);
}

Font Label::displayFont() const {
    if (m_numberOfLines != 1) return m_font;
    return fontToFit(m_text, bounds().width());
}

Font Label::fontToFit(std::string_view text, double available) const {
    if (!m_adjusts || text.empty()) return m_font;
    double natural = TextMetric::width(text, m_font);
    if (natural <= available || natural <= 0) return m_font;
    const double smallest =
        std::min(m_minimumScale > 0 ? m_font.size * m_minimumScale : m_minimumFontSize, m_font.size);
    // Sizes on a quarter-point grid, as the step below takes them.
    double fitted = std::max(std::floor(m_font.size * available / natural * 4) / 4, smallest);
    // Advances need not shrink exactly in proportion: step down until the text fits.
    while (fitted - 0.25 >= smallest && TextMetric::width(text, m_font.withSize(fitted)) > available) fitted -= 0.25;
    return m_font.withSize(fitted);
}

std::vector<std::string> Label::displayLines() const {
    Font f = displayFont();
    auto layout = layoutFor(bounds().width(), f);
    // Only whole lines that fit the height show (at least one).
    double lh = TextMetric::lineHeight(f.size) + lineSpacing();
    if (lh > 0 && bounds().height() > 0) {
        size_t fit =
            std::max<size_t>(1, static_cast<size_t>(std::floor((bounds().height() + lineSpacing()) / lh + 1e-9)));
        if (layout.lines.size() > fit) layout.lines.resize(fit);
    }
    return layout.lines;
}

Size Label::sizeThatFits(Size size) const {
    if (m_text.empty()) return {0, 0};
    auto layout = layoutFor(size.width, m_font);
    double lines = static_cast<double>(layout.lines.size());
    double spacing = lines > 1 ? (lines - 1) * lineSpacing() : 0;
    return {std::ceil(layout.size.width), layout.size.height + spacing};
}

} // namespace pf
