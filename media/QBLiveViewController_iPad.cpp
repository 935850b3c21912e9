#include "media/QBLiveViewController_iPad.h"

std::shared_ptr<QBLiveViewController_iPad> QBLiveViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBLiveViewController_iPad>(nibName);
}

void QBLiveViewController_iPad::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPadBars(2, true);
}
