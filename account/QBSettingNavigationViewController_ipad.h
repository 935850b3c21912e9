#pragma once
// Tablet tab 6, settings: the side bar with its settings row marked and, right of it, a
// navigation controller 500 points wide with its bar hidden whose root is the settings page.
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QBSettingNavigationViewController_ipad : public pf::ViewController {
public:
    static constexpr int kSideBarRow = 5;
    static constexpr double kNavWidth = 500;

    explicit QBSettingNavigationViewController_ipad(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<QBSettingNavigationViewController_ipad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override { loadSubviews(); }
    void loadSubviews();

    const std::shared_ptr<pf::NavigationController>& nav() const { return m_nav; }

private:
    std::shared_ptr<pf::NavigationController> m_nav;
};
