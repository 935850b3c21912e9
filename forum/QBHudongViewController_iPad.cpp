#include "forum/QBHudongViewController_iPad.h"

std::shared_ptr<QBHudongViewController_iPad> QBHudongViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBHudongViewController_iPad>(nibName);
}

void QBHudongViewController_iPad::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPadBars(3, true);
}
