#pragma once
// A navigation controller fixed to portrait that hides the bottom bar of pushed pages. No code
// creates it; a layout file may.
#include "platform/ui/NavigationController.h"

#include <memory>

class XHBaseNavigationController : public pf::NavigationController {
public:
    using pf::NavigationController::NavigationController;
    static std::shared_ptr<XHBaseNavigationController>
    create(const std::shared_ptr<pf::ViewController>& root = nullptr) {
        return std::make_shared<XHBaseNavigationController>(Token{}, root);
    }

    void pushViewController(const std::shared_ptr<pf::ViewController>& controller, bool animated) override;
    pf::StatusBarStyle preferredStatusBarStyle() const override { return pf::StatusBarStyle::LightContent; }
    bool shouldAutorotate() const override { return false; }
    pf::InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return pf::Orientation::MaskPortrait;
    }
    int preferredInterfaceOrientationForPresentation() const override { return pf::Orientation::Portrait; }
};
