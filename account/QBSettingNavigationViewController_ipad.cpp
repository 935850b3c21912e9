#include "account/QBSettingNavigationViewController_ipad.h"

std::shared_ptr<QBSettingNavigationViewController_ipad>
QBSettingNavigationViewController_ipad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBSettingNavigationViewController_ipad>(nibName);
}

void QBSettingNavigationViewController_ipad::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPadBars(5, false);
}
