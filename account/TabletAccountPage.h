#pragma once
// What the tablet user tab's account-editing pages share: a 500-point page in the user
// page's colour and its back button at the top left, which the page wires and adds.
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

class TabletAccountPage {
public:
    static std::shared_ptr<pf::Button> dress(pf::View& root);
};
