/*
 * Works out where a dialog's panel, title, message and buttons sit on a screen of the given size.
 * DialogLayout::of picks a layout by the dialog's dynamic type: action sheets and alerts have
 * their own builders, and any other dialog gets a fixed-height alert-like box. Builders measure
 * text with TextMetric at the fonts used for drawing, so each rectangle matches what is drawn.
 * buttonAt hit-tests against the same rectangles, so a tap lands on the button drawn there.
 */
#include "platform/render/DialogLayout.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetric.h"

#include <algorithm>

namespace pf {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kAlertPadding = 16;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetMaxWidth = 400;
constexpr double kSheetMargin = 8;
constexpr double kSheetButtonHeight = 57;
constexpr double kSheetTitleSize = 13;

DialogLayout alertLayout(const AlertView& alert, Size screen) {
    DialogLayout l;
    // 270 less 16 on each side leaves 238 points for wrapped text.
    const double textWidth = kAlertWidth - 2 * kAlertPadding;
    // Parts are stacked from the panel's top edge and moved onto the screen only at the end, once
    // the panel's height is known.
    double y = 20;
    if (!alert.title().empty()) {
        const Size t = TextMetric::layout(alert.title(), Font::boldSystemFont(17), textWidth).size;
        l.title = {kAlertPadding, y, textWidth, t.height};
        y += t.height + 4;
    }
    if (!alert.message().empty()) {
        const Size m = TextMetric::layout(alert.message(), Font::systemFont(13), textWidth).size;
        l.message = {kAlertPadding, y, textWidth, m.height};
        y += m.height;
    }
    // A 20-point gap before the buttons, added even with no title or message.
    y += 20;
    const int n = alert.numberOfButtons();
    // Only exactly two buttons share a row, 135 points each; zero, one or three or more are
    // stacked full width.
    if (n == 2) {
        l.buttons.push_back({0, y, kAlertWidth / 2, kAlertButtonHeight});
        l.buttons.push_back({kAlertWidth / 2, y, kAlertWidth / 2, kAlertButtonHeight});
        y += kAlertButtonHeight;
    } else {
        for (int i = 0; i < n; ++i) {
            l.buttons.push_back({0, y, kAlertWidth, kAlertButtonHeight});
            y += kAlertButtonHeight;
        }
    }
    // Centred, but never at a negative origin. A 320-point-wide screen gives x0 = 25; a screen
    // narrower than 270 keeps the panel at the left edge.
    const double x0 = std::max(0.0, (screen.width - kAlertWidth) / 2);
    const double y0 = std::max(0.0, (screen.height - y) / 2);
    l.panel = {x0, y0, kAlertWidth, y};
    // Only parts that were laid out are moved, so an absent title or message keeps its empty
    // default rectangle.
    for (Rect* r : {&l.title, &l.message}) {
        if (!r->isEmpty()) *r = r->offsetBy(x0, y0);
    }
    for (auto& b : l.buttons) b = b.offsetBy(x0, y0);
    return l;
}

DialogLayout sheetLayout(const ActionSheet& sheet, Size screen) {
    DialogLayout l;
    l.sheet = true;
    // At most 400 wide, 8 points in from each side, never negative. A 375-point screen gives 359
    // points with x0 = 8.
    const double width = std::min(kSheetMaxWidth, std::max(0.0, screen.width - 2 * kSheetMargin));
    const double x0 = (screen.width - width) / 2;
    const int n = sheet.numberOfButtons();
    const int cancel = sheet.cancelButtonIndex();
    // A cancel index outside the buttons counts as no cancel button, and every button goes in the
    // group.
    const bool hasCancel = cancel >= 0 && cancel < n;
    double titleHeight = 0;
    if (!sheet.title().empty()) {
        titleHeight = TextMetric::layout(sheet.title(), Font::systemFont(kSheetTitleSize), width - 32).size.height + 28;
    }
    // For 3 buttons with cancel at index 2 and no title, the group is 114 points, the cancel part
    // 65, and the group's top sits at screen height − 187.
    const double groupHeight = titleHeight + (n - (hasCancel ? 1 : 0)) * kSheetButtonHeight;
    const double cancelHeight = hasCancel ? kSheetButtonHeight + kSheetMargin : 0;
    const double top = screen.height - kSheetMargin - cancelHeight - groupHeight;
    l.panel = {x0, top, width, groupHeight};
    if (titleHeight > 0) l.title = {x0 + 16, top + 14, width - 32, titleHeight - 28};
    double y = top + titleHeight;
    // Buttons are indexed as the dialog numbers them; a negative count gives none.
    l.buttons.resize(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        // Skipping cancel keeps the other buttons in index order with no gap where it would be.
        if (i == cancel) continue;
        l.buttons[static_cast<size_t>(i)] = {x0, y, width, kSheetButtonHeight};
        y += kSheetButtonHeight;
    }
    if (hasCancel) {
        // Cancel sits 8 points above the screen's bottom and 8 below the group.
        l.buttons[static_cast<size_t>(cancel)] = {x0, screen.height - kSheetMargin - kSheetButtonHeight, width,
                                                  kSheetButtonHeight};
    }
    return l;
}

} // namespace

DialogLayout DialogLayout::of(const SystemDialog& dialog, Size screen) {
    // An ActionSheet is tested first, so a dialog that is both lays out as a sheet.
    if (const auto* sheet = dynamic_cast<const ActionSheet*>(&dialog)) return sheetLayout(*sheet, screen);
    if (const auto* alert = dynamic_cast<const AlertView*>(&dialog)) return alertLayout(*alert, screen);
    // Any other dialog lays out as an alert without a message.
    DialogLayout l;
    // 64 points above the buttons and 44 per button; unlike the alert builder, the title is a
    // fixed 21 points high and the origin is not clamped at 0.
    const double h = 64 + kAlertButtonHeight * dialog.numberOfButtons();
    l.panel = {(screen.width - kAlertWidth) / 2, (screen.height - h) / 2, kAlertWidth, h};
    l.title = {l.panel.x() + kAlertPadding, l.panel.y() + 20, kAlertWidth - 2 * kAlertPadding, 21};
    for (int i = 0; i < dialog.numberOfButtons(); ++i) {
        l.buttons.push_back({l.panel.x(), l.panel.y() + 64 + i * kAlertButtonHeight, kAlertWidth, kAlertButtonHeight});
    }
    return l;
}

// The first rectangle containing the point wins. A dialog with no buttons, or a point outside all
// of them, gives -1.
int DialogLayout::buttonAt(Point p) const {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].contains(p)) return static_cast<int>(i);
    }
    return -1;
}

} // namespace pf
