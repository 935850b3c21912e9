#pragma once
// The tablet login page, root of the user tab's inner navigation controller. For now a
// stand-in showing its name.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBNavigationBaseViewController;

class QBUserLoginViewController_ipad : public StandInScreen {
public:
    explicit QBUserLoginViewController_ipad(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBUserLoginViewController_ipad> initWithNibName(const std::string& nibName);

    // The user tab's container. Not kept alive: the container owns this page.
    std::shared_ptr<QBNavigationBaseViewController> navBaseController() const { return m_navBaseController.lock(); }
    void setNavBaseController(std::weak_ptr<QBNavigationBaseViewController> c) { m_navBaseController = std::move(c); }

private:
    std::weak_ptr<QBNavigationBaseViewController> m_navBaseController;
};
