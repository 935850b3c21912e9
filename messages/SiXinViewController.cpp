#include "messages/SiXinViewController.h"

std::shared_ptr<SiXinViewController> SiXinViewController::create() {
    return std::make_shared<SiXinViewController>(Token{});
}

std::shared_ptr<SiXinViewController> SiXinViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<SiXinViewController>(nibName);
}
