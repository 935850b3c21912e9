/*
 * Renders the view tree as indented text for the driver: one line per view, two spaces per level,
 * listing its class, name, frame and whatever text, picture, tag, accessibility and visibility
 * details it shows. A view is listed when its bounds, converted to window coordinates, meet the
 * visible area, or when some descendant does. The subviews of hidden or nearly transparent views
 * are skipped, and views that clip narrow the area their descendants are checked against.
 * dumpScreen lays out the window first and then appends the keyboard and the shown system dialogs.
 * isOnScreen applies the same rules to a single view.
 */
#include "platform/ui/ViewDump.h"

#include "platform/ui/Application.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cstddef>
#include <memory>
#include <string>

namespace pf {

namespace {

// Along one axis: whether [start, start + length) shows in [areaStart, areaStart +
// areaLength). A view of no length shows where its position lies in the area.
bool meets(double start, double length, double areaStart, double areaLength) {
    // An empty area contains nothing.
    if (areaLength <= 0) return false;
    const double areaEnd = areaStart + areaLength;
    // A view of no length shows only where its position lies: with the area [0, 10), start 5 shows
    // and start 10 does not.
    if (length <= 0) return start >= areaStart && start < areaEnd;
    // Half-open overlap: start 8 with length 4 meets [0, 10), but start 10 with length 4 does not,
    // because 10 < 10 fails.
    return start < areaEnd && areaStart < start + length;
}

bool meets(const Rect& r, const Rect& area) {
    return meets(r.x(), r.width(), area.x(), area.width()) && meets(r.y(), r.height(), area.y(), area.height());
}

Rect rectInRoot(const View& v) { return v.convertRect(v.bounds(), nullptr); }

bool faded(const View& v) { return v.isHidden() || v.alpha() < 0.01; }

std::string line(const View& v, bool withFrame) {
    std::string out = v.className();
    if (!v.name().empty()) out += " " + dumpQuoted(v.name());
    if (withFrame) out += " " + describe(v.frame());
    if (auto t = v.displayText(); !t.empty()) out += " text=" + dumpQuoted(t);
    if (auto i = v.displayImageName(); !i.empty()) out += " image=" + dumpQuoted(i);
    if (v.tag() != 0) out += " tag=" + std::to_string(v.tag());
    if (!v.accessibilityLabel().empty()) out += " accessibility=" + dumpQuoted(v.accessibilityLabel());
    if (v.accessibilityTraits() != AccessibilityTrait::None) {
        out += " traits=" + describeAccessibilityTraits(v.accessibilityTraits());
    }
    // Plain colours say little in text; a pattern names its picture.
    if (v.backgroundColor().isPattern()) out += " background=" + v.backgroundColor().describe();
    out += v.dumpAttributes();
    if (v.alpha() < 1) out += " alpha=" + describe(v.alpha());
    if (v.isHidden()) out += " hidden";
    return out;
}

// Appends the view's lines when anything of it shows in `area` (root coordinates).
void dumpInto(const View& v, int depth, const Rect& area, std::string& out) {
    const Rect r = rectInRoot(v);
    const bool shows = meets(r, area);
    std::string inside;
    // A faded view's own line can still appear, marked hidden or with its alpha, but its subviews
    // are not visited.
    if (!faded(v)) {
        const Rect inner = v.clipsToBounds() ? area.intersection(r) : area;
        for (const auto& s : v.subviews()) dumpInto(*s, depth + 1, inner, inside);
    }
    // A view outside the area is still listed, marked offscreen, when one of its descendants
    // shows, so that every shown line keeps its chain of ancestors.
    if (!shows && inside.empty()) return;
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += line(v, true);
    if (!shows) out += " offscreen";
    out += "\n";
    out += inside;
}

void dumpAbove(std::string& out) {
    auto& keyboard = Keyboard::shared();
    if (keyboard.isVisible()) {
        out += "Keyboard " + describe(keyboard.frame()) + "\n";
        if (auto input = keyboard.inputView()) {
            const View* root = input.get();
            while (root->superview()) root = root->superview();
            // The input view is checked against the bounds of its own tree's root, not the window.
            dumpInto(*input, 1, root->bounds(), out);
        }
    }
    // Dialogs are listed without frames or visibility checks.
    for (const auto& dialog : SystemDialog::shownDialogs()) out += line(*dialog, false) + "\n";
}

} // namespace

// Escaping quotes, backslashes, newlines, returns and tabs keeps each view on a single line of the
// dump.
std::string dumpQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string dumpViewTree(const View& root) {
    std::string out;
    dumpInto(root, 0, root.bounds(), out);
    return out;
}

std::string dumpScreen(Window* window) {
    std::string out;
    if (window) {
        // Layout runs first so that the frames in the dump are current.
        window->layoutIfNeeded();
        out = dumpViewTree(*window);
    } else {
        out = "no key window\n";
    }
    dumpAbove(out);
    return out;
}

std::string dumpKeyWindow() { return dumpScreen(Application::shared().keyWindow().get()); }

bool isOnScreen(const View& view) {
    const View* root = &view;
    for (const View* v = &view; v; v = v->superview()) {
        // Any faded view on the way up hides this one.
        if (faded(*v)) return false;
        root = v;
    }
    Rect area = root->bounds();
    // Each clipping ancestor below the root narrows the area; the root is left out because its
    // bounds are the starting area.
    for (const View* v = view.superview(); v && v != root; v = v->superview()) {
        if (v->clipsToBounds()) area = area.intersection(rectInRoot(*v));
    }
    return meets(rectInRoot(view), area);
}

} // namespace pf
