/*
 * Builds the tablet user tab when its view loads. It creates the tablet login page, hands that
 * page this screen, and makes it the first page of the side-bar column, with no side-bar row
 * marked.
 */
#include "shell/QBNavigationBaseViewController.h"

#include "account/QBUserLoginViewController_ipad.h"

std::shared_ptr<QBNavigationBaseViewController>
QBNavigationBaseViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBNavigationBaseViewController>(nibName);
}

void QBNavigationBaseViewController::viewDidLoad() { loadSubviews(); }

void QBNavigationBaseViewController::loadSubviews() {
    auto login = QBUserLoginViewController_ipad::initWithNibName("QBUserLoginViewController_ipad");
    login->setNavBaseController(sharedSelf<QBNavigationBaseViewController>());
    loadColumn(-1, login);
}
