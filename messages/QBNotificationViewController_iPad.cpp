#include "messages/QBNotificationViewController_iPad.h"

std::shared_ptr<QBNotificationViewController_iPad>
QBNotificationViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBNotificationViewController_iPad>(nibName);
}
