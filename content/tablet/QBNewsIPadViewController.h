#pragma once
// Tablet tab 2, the news. For now a stand-in showing its name in its place in the frame; like
// the real screen, on system 8.0 and later it switches back to the home tab right after it
// first loads, which ends the home's start-up round trip.
#include "platform/foundation/RunLoop.h"
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBNewsIPadViewController : public StandInScreen {
public:
    static constexpr double kBackDelay = 0.001;

    explicit QBNewsIPadViewController(Token token) : StandInScreen(token) {}
    ~QBNewsIPadViewController() override;
    static std::shared_ptr<QBNewsIPadViewController> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;

private:
    std::shared_ptr<pf::Timer> m_backTimer;
};
