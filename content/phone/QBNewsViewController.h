#pragma once
// The phone home, pushed by the first tab's root. For now a stand-in showing its name in its place in the frame.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBNewsViewController : public StandInScreen {
public:
    explicit QBNewsViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBNewsViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
};
