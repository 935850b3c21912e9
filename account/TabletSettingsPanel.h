#pragma once
// The panel of the tablet settings pages that their layout files hold: 500 by 768 points
// (20 higher before system 7), its back button at the top left and the page's title centred
// beside it. The page wires the button.
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

struct TabletSettingsPanel {
    static constexpr double kWidth = 500;
    static constexpr double kHeight = 768;

    static TabletSettingsPanel make(const char* title);

    std::shared_ptr<pf::View> view;
    std::shared_ptr<pf::Button> back;
};
