#include "media/QBInfoViewController.h"

void QBInfoViewController::viewDidLoad() {
    StandInScreen::viewDidLoad();
    addPhoneTabbar(2);
}
