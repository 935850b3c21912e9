#include "content/tablet/QBIPadMainSubViewController.h"

std::shared_ptr<QBIPadMainSubViewController> QBIPadMainSubViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBIPadMainSubViewController>(nibName);
}

void QBIPadMainSubViewController::loadView() { setView(pf::View::create({0, 0, kWidth, kHeight})); }
