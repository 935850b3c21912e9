#pragma once
// The tablet user tab's root: the side bar with no row marked and, right of it, a navigation
// controller 500 points wide with its bar hidden whose root is the tablet login page.
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QBNavigationBaseViewController : public pf::ViewController {
public:
    static constexpr double kNavWidth = 500;

    explicit QBNavigationBaseViewController(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<QBNavigationBaseViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void loadSubviews();

    const std::shared_ptr<pf::NavigationController>& nav() const { return m_nav; }

private:
    std::shared_ptr<pf::NavigationController> m_nav;
};
