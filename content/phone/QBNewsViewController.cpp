#include "content/phone/QBNewsViewController.h"

std::shared_ptr<QBNewsViewController> QBNewsViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBNewsViewController>(nibName);
}

void QBNewsViewController::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPhoneTabbar(0);
}
