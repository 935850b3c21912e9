#pragma once
// Phone tab 1, live television. For now a stand-in showing its name in its place in the frame.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBLiveViewController : public StandInScreen {
public:
    explicit QBLiveViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBLiveViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
};
