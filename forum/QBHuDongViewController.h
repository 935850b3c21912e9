#pragma once
// Phone tab 3, interaction. For now a stand-in showing its name in its place in the frame.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBHuDongViewController : public StandInScreen {
public:
    explicit QBHuDongViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBHuDongViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
};
