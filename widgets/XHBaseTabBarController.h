#pragma once
// A tab bar controller fixed to portrait. No code creates it; a layout file may.
#include "platform/ui/TabBarController.h"

#include <memory>

class XHBaseTabBarController : public pf::TabBarController {
public:
    using pf::TabBarController::TabBarController;
    static std::shared_ptr<XHBaseTabBarController> create() {
        return std::make_shared<XHBaseTabBarController>(Token{});
    }

    bool shouldAutorotate() const override { return false; }
    pf::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return pf::Orientation::MaskPortrait;
    }
    int preferredInterfaceOrientationForPresentation() const override { return pf::Orientation::Portrait; }
};
