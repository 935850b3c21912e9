#pragma once
// Tablet tab 4, interaction. For now a stand-in showing its name in its place in the frame.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBHudongViewController_iPad : public StandInScreen {
public:
    explicit QBHudongViewController_iPad(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBHudongViewController_iPad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
};
