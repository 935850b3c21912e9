#pragma once
// The tablet password recovery on the user tab's stack: a new password set with an SMS code
// the user server has accepted. The login record is never touched.
#include "account/TabletPhoneCodePage.h"

#include <memory>
#include <string>

class QBLoadingView;

class QBFindPasswordViewController_iPad : public TabletPhoneCodePage {
public:
    explicit QBFindPasswordViewController_iPad(Token token) : TabletPhoneCodePage(token) {}
    static std::shared_ptr<QBFindPasswordViewController_iPad> initWithNibName(const std::string& nibName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void saveButtonClick() { submit(); }

    bool isForgetPasswordUsePhoneNumber() const { return m_isForgetPasswordUsePhoneNumber; }
    const std::shared_ptr<QBLoadingView>& waitingView() const { return m_waitingView; }

protected:
    int codeType() const override;
    void accepted(const std::string& phone, const std::string& password, const std::string& code) override;
    void checking(bool on) override;
    void serveOwn(const pf::Value& reply) override;
    void failedOwn() override;

private:
    std::shared_ptr<QBLoadingView> m_waitingView;
    bool m_isForgetPasswordUsePhoneNumber = false;
};
