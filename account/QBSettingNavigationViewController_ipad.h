#pragma once
// Tablet tab 6, settings. For now a stand-in showing its name in its place in the frame.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBSettingNavigationViewController_ipad : public StandInScreen {
public:
    explicit QBSettingNavigationViewController_ipad(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBSettingNavigationViewController_ipad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
};
