#pragma once
// The tablet user tab's root: the side bar with no row marked and, right of it, a navigation
// controller 500 points wide with its bar hidden whose root is the tablet login page.
#include "shell/SideBarColumnScreen.h"

#include <memory>
#include <string>

class QBNavigationBaseViewController : public SideBarColumnScreen {
public:
    explicit QBNavigationBaseViewController(Token token) : SideBarColumnScreen(token) {}
    static std::shared_ptr<QBNavigationBaseViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void loadSubviews();
};
