#include "forum/QBHuDongViewController.h"

std::shared_ptr<QBHuDongViewController> QBHuDongViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBHuDongViewController>(nibName);
}

void QBHuDongViewController::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPhoneTabbar(3);
}
