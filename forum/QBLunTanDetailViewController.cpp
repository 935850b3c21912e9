#include "forum/QBLunTanDetailViewController.h"

std::shared_ptr<QBLunTanDetailViewController> QBLunTanDetailViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBLunTanDetailViewController>(nibName);
}
