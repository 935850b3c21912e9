#include "content/phone/QBSearchViewController.h"

std::shared_ptr<QBSearchViewController> QBSearchViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBSearchViewController>(nibName);
}
