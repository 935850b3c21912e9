#pragma once
// Tablet tab 5, the theatre. For now a stand-in showing its name in its place in the frame.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBTheaterViewController_iPad : public StandInScreen {
public:
    explicit QBTheaterViewController_iPad(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBTheaterViewController_iPad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
};
