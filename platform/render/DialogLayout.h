#pragma once
// Where a system alert or action sheet and its parts are drawn on a screen, in screen
// points, so that drawing and a pointer's tap on a drawn button agree.
//
// An alert is a box 270 points wide in the middle of the screen: its title (bold 17) and
// message (13) wrapped inside it, then its buttons 44 points high, side by side when there
// are two, else one under another. An action sheet sits at the bottom, at most 400 points
// wide: its title (13) over its buttons (57 points high each, in index order), the cancel
// button apart below them.
#include "platform/ui/Geometry.h"

#include <vector>

namespace pf {

class SystemDialog;

struct DialogLayout {
    Rect panel;                // the box holding the title, message and the buttons but cancel
    Rect title;                // empty when there is no title
    Rect message;              // empty when there is none
    std::vector<Rect> buttons; // by button index
    bool sheet = false;

    static DialogLayout of(const SystemDialog& dialog, Size screen);
    // The index of the button at the point, or -1.
    int buttonAt(Point p) const;
};

} // namespace pf
