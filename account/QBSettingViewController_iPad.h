#pragma once
// The tablet settings page: the root of the settings tab, also pushed by the user page. The
// same rows as the phone page in a 500-point column under a title and a back button.
#include "account/QBSettingPage.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>

class QBSettingViewController_iPad : public QBSettingPage {
public:
    static constexpr double kWidth = 500;
    static constexpr const char* kLayout = "QBSettingViewController_iPad";
    // Leaves room for the status bar above the title.
    static constexpr const char* kLayoutSeven = "QBSettingViewController_iPad_iOS7";

    explicit QBSettingViewController_iPad(Token token) : QBSettingPage(token) {}
    static std::shared_ptr<QBSettingViewController_iPad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void soundSwitchValueChanged() { storeSound(); }
    void pushSwitchValueChanged() { storePush(); }
    void helpAndFeedBackButtonClick();
    void recommendAppsButtonClick();
    void aboutButtonClick();
    void blackListButton() { openBlackList(); }
    void backButtonAction();
    void getImageCacheSize() { fillCacheSize(); }

    const std::shared_ptr<pf::Button>& backButton() const { return m_backButton; }

private:
    bool isPushed() const;

    std::shared_ptr<pf::Button> m_backButton;
};
