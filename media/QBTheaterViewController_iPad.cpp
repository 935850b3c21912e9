#include "media/QBTheaterViewController_iPad.h"

std::shared_ptr<QBTheaterViewController_iPad>
QBTheaterViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBTheaterViewController_iPad>(nibName);
}

void QBTheaterViewController_iPad::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPadBars(4, true);
}
