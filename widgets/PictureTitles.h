#pragma once
// Titles a picture draws, made known as a screen reader knows them: a clear area over each,
// labelled with its title, that touches pass through to the control below.
#include "platform/ui/View.h"

#include <string>

class PictureTitles {
public:
    static void add(pf::View& control, const pf::Rect& area, const std::string& title) {
        auto zone = pf::View::create(area);
        zone->setUserInteractionEnabled(false);
        zone->setAccessibilityLabel(title);
        zone->setAccessibilityTraits(pf::AccessibilityTrait::Button);
        control.addSubview(zone);
    }
};
