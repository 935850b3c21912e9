#include "account/QBUserLoginViewController_ipad.h"

std::shared_ptr<QBUserLoginViewController_ipad>
QBUserLoginViewController_ipad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBUserLoginViewController_ipad>(nibName);
}
