/*
 * Stores a progress fraction clamped into 0 to 1 on a 150×2-point bar that takes no touches.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>

namespace pf {

ProgressView::ProgressView(Token token, ProgressViewStyle style) : View(token, Rect(0, 0, 150, 2)), m_style(style) {
    setUserInteractionEnabled(false);
}

// The animated flag is not used. Example: 1.5 is stored as 1, and −0.2 as 0.
void ProgressView::setProgress(double p, bool) { m_progress = std::clamp(p, 0.0, 1.0); }

std::string ProgressView::dumpAttributes() const { return " progress=" + describe(m_progress); }

} // namespace pf
