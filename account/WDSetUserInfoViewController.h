#pragma once
// Phone tab 4, the "me" tab. For now a stand-in showing its name in its place in the frame.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class WDSetUserInfoViewController : public StandInScreen {
public:
    explicit WDSetUserInfoViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<WDSetUserInfoViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
};
