#pragma once
// Tablet tab 3, live television. For now a stand-in showing its name in its place in the frame.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBLiveViewController_iPad : public StandInScreen {
public:
    explicit QBLiveViewController_iPad(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBLiveViewController_iPad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
};
