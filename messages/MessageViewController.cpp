#include "messages/MessageViewController.h"

std::shared_ptr<MessageViewController> MessageViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<MessageViewController>(nibName);
}
