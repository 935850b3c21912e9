#include "messages/WDMessageCenterViewController.h"

std::shared_ptr<WDMessageCenterViewController>
WDMessageCenterViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDMessageCenterViewController>(nibName);
}
