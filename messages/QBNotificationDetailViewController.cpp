/*
 * Builds the tablet system-message detail page from the named layout file through the platform's
 * layout loader.
 */
#include "messages/QBNotificationDetailViewController.h"

std::shared_ptr<QBNotificationDetailViewController> QBNotificationDetailViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBNotificationDetailViewController>(nibName);
}
