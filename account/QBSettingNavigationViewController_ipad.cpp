#include "account/QBSettingNavigationViewController_ipad.h"

#include "account/QBSettingViewController_iPad.h"
#include "platform/foundation/Environment.h"

std::shared_ptr<QBSettingNavigationViewController_ipad>
QBSettingNavigationViewController_ipad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBSettingNavigationViewController_ipad>(nibName);
}

void QBSettingNavigationViewController_ipad::loadSubviews() {
    const bool seven = pf::Environment::current().device().systemVersionNumber() >= 7.0;
    loadColumn(kSideBarRow,
               QBSettingViewController_iPad::initWithNibName(seven ? QBSettingViewController_iPad::kLayoutSeven
                                                                   : QBSettingViewController_iPad::kLayout));
}
