#include "platform/ui/ActivityIndicatorView.h"

namespace pf {

ActivityIndicatorView::ActivityIndicatorView(Token token, ActivityIndicatorStyle style)
    : View(token, style == ActivityIndicatorStyle::WhiteLarge ? Rect(0, 0, 37, 37) : Rect(0, 0, 20, 20)),
      m_style(style), m_color(style == ActivityIndicatorStyle::Gray ? Color::gray() : Color::whiteColor()) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool on) {
    m_hidesWhenStopped = on;
    if (!m_animating) setHidden(on);
}

void ActivityIndicatorView::startAnimating() {
    m_animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    m_animating = false;
    if (m_hidesWhenStopped) setHidden(true);
}

} // namespace pf
