#pragma once
// The tablet registration's first step on the user tab's stack: once the user server has
// accepted the SMS code for the typed number, the profile form completes the registration.
#include "account/TabletPhoneCodePage.h"

#include <memory>
#include <string>

class QBNavigationBaseViewController;

class QBRegistViewController_iPad : public TabletPhoneCodePage {
public:
    explicit QBRegistViewController_iPad(Token token) : TabletPhoneCodePage(token) {}
    static std::shared_ptr<QBRegistViewController_iPad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void nextStepButtonClick() { submit(); }

    // The user tab's container. Not kept alive: the container owns this page.
    std::shared_ptr<QBNavigationBaseViewController> navBaseController() const { return m_navBaseController.lock(); }
    void setNavBaseController(std::weak_ptr<QBNavigationBaseViewController> c) { m_navBaseController = std::move(c); }
    const std::string& phoneNumber() const { return m_phoneNumber; }
    const std::string& password() const { return m_password; }

protected:
    int codeType() const override;
    void accepted(const std::string& phone, const std::string& password, const std::string& code) override;

private:
    std::weak_ptr<QBNavigationBaseViewController> m_navBaseController;
    std::string m_phoneNumber, m_password;
};
