#include "messages/WDMessageListViewController_ipad.h"

std::shared_ptr<WDMessageListViewController_ipad>
WDMessageListViewController_ipad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDMessageListViewController_ipad>(nibName);
}
