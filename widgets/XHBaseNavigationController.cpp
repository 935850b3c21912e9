/*
 * Every page pushed onto a non-empty stack hides the bottom bar; the root page keeps it.
 */
#include "widgets/XHBaseNavigationController.h"

void XHBaseNavigationController::pushViewController(const std::shared_ptr<pf::ViewController>& controller,
                                                    bool animated) {
    if (controller && !viewControllers().empty()) controller->setHidesBottomBarWhenPushed(true);
    pf::NavigationController::pushViewController(controller, animated);
}
