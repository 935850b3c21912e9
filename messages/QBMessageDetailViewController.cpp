/*
 * Creates the phone system-message page from a named layout file.
 */
#include "messages/QBMessageDetailViewController.h"

std::shared_ptr<QBMessageDetailViewController> QBMessageDetailViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBMessageDetailViewController>(nibName);
}
