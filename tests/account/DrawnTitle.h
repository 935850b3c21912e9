#pragma once
// Whether a button's drawn title is its whole title: the drawn button matches the same button
// drawing its title, uncut, in one font size no larger than its own.
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetric.h"

namespace drawn_title {

inline bool drawsWholeTitle(pf::Button& button) {
    pf::Label& label = *button.titleLabel();
    const auto drawn = pf::ScreenRenderer::drawView(button, 2)->pixels();
    const pf::Font font = label.font();
    const bool adjusts = label.adjustsFontSizeToFitWidth();
    const pf::EdgeInsets insets = button.contentEdgeInsets();
    const double room = button.bounds().width() - insets.left - insets.right;
    label.setAdjustsFontSizeToFitWidth(false);
    bool whole = false;
    for (double size = font.size; size >= font.size / 2 && !whole; size -= 0.25) {
        label.setFont(font.withSize(size));
        whole = pf::TextMetric::width(button.currentTitle(), label.font()) <= room &&
                pf::ScreenRenderer::drawView(button, 2)->pixels() == drawn;
    }
    label.setFont(font);
    label.setAdjustsFontSizeToFitWidth(adjusts);
    return whole;
}

} // namespace drawn_title
