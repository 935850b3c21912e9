#include "media/QBLiveViewController.h"

std::shared_ptr<QBLiveViewController> QBLiveViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBLiveViewController>(nibName);
}

void QBLiveViewController::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPhoneTabbar(1);
}
