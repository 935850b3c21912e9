#pragma once
// The tablet home body inside the home frame. For now a stand-in showing its name in the
// space right of the side bar and below the top bar.
#include "shell/StandInScreen.h"

#include <memory>
#include <string>

class QBMainViewController;

class QBIPadMainSubViewController : public StandInScreen {
public:
    static constexpr double kWidth = 916;
    static constexpr double kHeight = 698;

    explicit QBIPadMainSubViewController(Token token) : StandInScreen(token) {}
    static std::shared_ptr<QBIPadMainSubViewController> initWithNibName(const std::string& nibName);

    void loadView() override;

    // The home frame that holds this body. Not kept alive: the frame owns the body.
    std::shared_ptr<QBMainViewController> mainVC() const { return m_mainVC.lock(); }
    void setMainVC(std::weak_ptr<QBMainViewController> frame) { m_mainVC = std::move(frame); }

private:
    std::weak_ptr<QBMainViewController> m_mainVC;
};
