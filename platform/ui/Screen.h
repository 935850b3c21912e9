#pragma once
// The main screen, as the environment's device describes it.
#include "platform/ui/Geometry.h"

#include <memory>

namespace pf {

class Screen {
    struct Token {
        explicit Token() = default;
    };

public:
    static std::shared_ptr<Screen> create() { return std::make_shared<Screen>(Token{}); }
    static Screen& mainScreen();
    explicit Screen(Token) {}

    // Points, origin (0, 0).
    Rect bounds() const;
    double scale() const;
    // The current mode's size in pixels (bounds × scale): 640 × 1136 on a 320 × 568 phone
    // at scale 2.
    Size currentModeSize() const;
    // The bounds less the status bar (20 points) while it shows.
    Rect applicationFrame() const;
};

} // namespace pf
