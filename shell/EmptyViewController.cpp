#include "shell/EmptyViewController.h"

#include "content/phone/QBNewsViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/NavigationController.h"
#include "shell/QBMainViewController.h"

void EmptyViewController::viewDidLoad() {
    auto nav = navigationController();
    if (!nav) return;
    if (pf::isPad()) {
        nav->pushViewController(QBMainViewController::initWithNibName("QBMainViewController"), false);
    } else {
        nav->pushViewController(QBNewsViewController::initWithNibName("QBNewsViewController_iPhone"), false);
    }
}
