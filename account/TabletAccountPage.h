#pragma once
// What the tablet user tab's account-editing pages share: a 500-point page in the user
// page's colour and its back button at the top left, which the page wires and adds.
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

class TabletAccountPage {
public:
    static std::shared_ptr<pf::Button> dress(pf::View& root);

    // A plain named button with its title, when given; a tap calls the page's method.
    static std::shared_ptr<pf::Button> button(const char* name, const pf::Rect& frame, const char* title);
    template <class T>
    static std::shared_ptr<pf::Button> button(const std::shared_ptr<T>& page, const char* name, const pf::Rect& frame,
                                              const char* title, void (T::*method)()) {
        auto b = button(name, frame, title);
        b->addTarget(page, method, pf::ControlEvent::TouchUpInside);
        return b;
    }
};
