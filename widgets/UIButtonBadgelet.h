#pragma once
// A small badge (a number or a short text) pinned to a button's upper right corner (the
// platform button's "Badgelet" category). The button keeps the current badge view.
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>

class UIButtonBadgelet {
public:
    // The key the button keeps its badge under.
    static constexpr const char* kBadgeKey = "ObjectTag";

    // A red, shining badge with the number; 0 removes the badge.
    static void setBadgeWithNumber(pf::Button& button, long long number);
    // A light blue badge with the text, not shining.
    static void setBadgeWithString(pf::Button& button, const std::string& text);
    // Replaces the button's badge; the new one (when given) stands with its right edge
    // S / 320 × 40 points from the button's left edge at the top, S being the screen width
    // (1024 on the tablet), and takes no touches; the button stops clipping.
    static void setBadge(pf::Button& button, std::shared_ptr<pf::BadgeView> badge);
    // Takes the badge view off the button; it stays stored until the next setBadge.
    static void removeBadge(pf::Button& button);
    // The stored badge view, or nullptr.
    static std::shared_ptr<pf::BadgeView> badge(const pf::Button& button);
};
