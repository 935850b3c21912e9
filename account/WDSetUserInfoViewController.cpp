#include "account/WDSetUserInfoViewController.h"

std::shared_ptr<WDSetUserInfoViewController> WDSetUserInfoViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDSetUserInfoViewController>(nibName);
}

void WDSetUserInfoViewController::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPhoneTabbar(4);
}
