#pragma once
// What the drawn screen shows of a two-state picture: which word of the sex toggle is
// highlighted (filled with the accent), read from the screen's pixels where the words lie.
#include "platform/render/ScreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <string>

namespace two_state_pictures {

// The accent the chosen half is filled with.
inline bool isAccent(const pf::Color& c) {
    return std::abs(c.red - 254) < 12 && std::abs(c.green - 109) < 12 && std::abs(c.blue - 52) < 12;
}

// "男" or "女", the half drawn highlighted; empty when neither or both are.
inline std::string highlightedSex(const pf::Button& toggle) {
    const auto screen = pf::ScreenRenderer::drawScreen(1);
    const pf::Rect f = toggle.convertRect(toggle.bounds(), nullptr);
    // Beside each word, inside the rounded ends.
    const bool male = isAccent(screen->pixelAt(static_cast<int>(f.minX() + 12), static_cast<int>(f.midY())));
    const bool female = isAccent(screen->pixelAt(static_cast<int>(f.maxX() - 12), static_cast<int>(f.midY())));
    if (male == female) return {};
    return male ? "男" : "女";
}

} // namespace two_state_pictures
