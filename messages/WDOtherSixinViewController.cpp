#include "messages/WDOtherSixinViewController.h"

std::shared_ptr<WDOtherSixinViewController> WDOtherSixinViewController::create() {
    return std::make_shared<WDOtherSixinViewController>(Token{});
}
