/*
 * Stores at most one badge view per button, under kBadgeKey among the button's associated objects.
 * setBadgeWithNumber and setBadgeWithString build a badge and pass it to setBadge, which first
 * takes the old view off the button and then stores and places the new one; badge reads the stored
 * view back.
 */
#include "widgets/UIButtonBadgelet.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Screen.h"

void UIButtonBadgelet::setBadgeWithNumber(pf::Button& button, long long number) {
    // Zero goes through setBadge with null, so the old view leaves the button and null is stored
    // in its place.
    if (number == 0) {
        setBadge(button, nullptr);
        return;
    }
    setBadge(button, pf::BadgeView::create(std::to_string(number), pf::Color::whiteColor(), pf::Color::rgb(255, 0, 0),
                                           true, pf::Color::whiteColor(), 1, true));
}

void UIButtonBadgelet::setBadgeWithString(pf::Button& button, const std::string& text) {
    setBadge(button, pf::BadgeView::create(text, pf::Color::whiteColor(), pf::Color::rgb(109, 191, 225), true,
                                           pf::Color::whiteColor(), 1, false));
}

void UIButtonBadgelet::setBadge(pf::Button& button, std::shared_ptr<pf::BadgeView> badgeView) {
    removeBadge(button);
    button.setAssociatedObject(kBadgeKey, badgeView);
    if (!badgeView) return;
    const double s = pf::Environment::current().device().isPad() ? 1024 : pf::Screen::mainScreen().bounds().width();
    pf::Rect f = badgeView->frame();
    // On a 320-point screen the right edge lands at 40; on the tablet at 1024 / 320 × 40 = 128, so
    // a 20-wide badge starts at x = 20 or 108.
    badgeView->setFrame({s / 320 * 40 - f.width(), 0, f.width(), f.height()});
    badgeView->setUserInteractionEnabled(false);
    button.addSubview(badgeView);
    // Without this, a badge reaching past the button's bounds would be cut off.
    button.setClipsToBounds(false);
}

void UIButtonBadgelet::removeBadge(pf::Button& button) {
    if (auto current = badge(button)) current->removeFromSuperview();
}

std::shared_ptr<pf::BadgeView> UIButtonBadgelet::badge(const pf::Button& button) {
    return std::static_pointer_cast<pf::BadgeView>(button.associatedObject(kBadgeKey));
}
