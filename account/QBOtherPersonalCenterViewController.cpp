#include "account/QBOtherPersonalCenterViewController.h"

std::shared_ptr<QBOtherPersonalCenterViewController> QBOtherPersonalCenterViewController::create() {
    return pf::ViewController::fromLayout<QBOtherPersonalCenterViewController>("QBOtherPersonalCenterViewController");
}
