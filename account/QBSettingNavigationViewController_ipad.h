#pragma once
// Tablet tab 6, settings: the side bar with its settings row marked and, right of it, a
// navigation controller 500 points wide with its bar hidden whose root is the settings page.
#include "shell/SideBarColumnScreen.h"

#include <memory>
#include <string>

class QBSettingNavigationViewController_ipad : public SideBarColumnScreen {
public:
    static constexpr int kSideBarRow = 5;

    explicit QBSettingNavigationViewController_ipad(Token token) : SideBarColumnScreen(token) {}
    static std::shared_ptr<QBSettingNavigationViewController_ipad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override { loadSubviews(); }
    void loadSubviews();
};
