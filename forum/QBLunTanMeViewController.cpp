#include "forum/QBLunTanMeViewController.h"

std::shared_ptr<QBLunTanMeViewController> QBLunTanMeViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBLunTanMeViewController>(nibName);
}
