#pragma once
// Phone tab 2, the theatre calendar. For now a stand-in showing its name in its place in the frame.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBInfoViewController : public StandInScreen {
public:
    explicit QBInfoViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBInfoViewController> create() { return std::make_shared<QBInfoViewController>(Token{}); }

    void viewDidLoad() override;
};
