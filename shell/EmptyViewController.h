#pragma once
// The first tab's root on both devices: when its view loads it pushes the home of the
// device (the tablet home frame or the phone home) onto its own navigation controller, so
// the home is the second controller of that stack.
#include "platform/ui/ViewController.h"

#include <memory>

class EmptyViewController : public pf::ViewController {
public:
    explicit EmptyViewController(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<EmptyViewController> create() { return std::make_shared<EmptyViewController>(Token{}); }

    void viewDidLoad() override;
};
