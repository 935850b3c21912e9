#include "media/QBBiZhiDetailViewController.h"

std::shared_ptr<QBBiZhiDetailViewController> QBBiZhiDetailViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBBiZhiDetailViewController>(nibName);
}
