#include "platform/ui/BadgeView.h"

#include "platform/ui/TextMetric.h"

#include <algorithm>

namespace pf {

BadgeView::BadgeView(Token token, std::string text, Color textColor, Color insetColor, bool hasFrame, Color frameColor,
                     double scale, bool shining)
    : View(token), m_text(std::move(text)), m_textColor(textColor), m_insetColor(insetColor), m_hasFrame(hasFrame),
      m_frameColor(frameColor), m_scale(scale > 0 ? scale : 1), m_shining(shining) {
    setUserInteractionEnabled(false);
    resize();
}

std::shared_ptr<BadgeView> BadgeView::create(std::string text, Color textColor, Color insetColor, bool hasFrame,
                                             Color frameColor, double scale, bool shining) {
    return std::make_shared<BadgeView>(Token{}, std::move(text), textColor, insetColor, hasFrame, frameColor, scale,
                                       shining);
}

Size BadgeView::sizeThatFits(Size) const {
    const double height = 25 * m_scale;
    const double textWidth = TextMetric::width(m_text, Font::boldSystemFont(12 * m_scale));
    return {std::max(height, textWidth + 16 * m_scale), height};
}

void BadgeView::resize() {
    const Size s = sizeThatFits({});
    setFrame({frame().origin, s});
    layer().setCornerRadius(s.height / 2);
    layer().setBorderWidth(m_hasFrame ? 2 * m_scale : 0);
    layer().setBorderColor(m_frameColor);
    setBackgroundColor(m_insetColor);
}

void BadgeView::setText(std::string text) {
    m_text = std::move(text);
    resize();
}

void BadgeView::setScale(double s) {
    if (s > 0) m_scale = s;
    resize();
}

std::string BadgeView::dumpAttributes() const {
    std::string out = " fill=" + m_insetColor.hex();
    if (m_hasFrame) out += " frame=" + m_frameColor.hex();
    if (m_shining) out += " shine";
    return out;
}

} // namespace pf
