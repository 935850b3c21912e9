/*
 * Makes the tablet system-message list from a layout file, and for a chosen message makes a detail
 * page from the layout "QBNotificationDetailViewController" that carries that message.
 */
#include "messages/QBNotificationViewController_iPad.h"

#include "messages/QBNotificationDetailViewController.h"

std::shared_ptr<QBNotificationViewController_iPad>
QBNotificationViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBNotificationViewController_iPad>(nibName);
}

std::shared_ptr<pf::ViewController> QBNotificationViewController_iPad::detailFor(const CMMessage& message) {
    auto detail = QBNotificationDetailViewController::initWithNibName("QBNotificationDetailViewController");
    detail->setMessage(message);
    return detail;
}
