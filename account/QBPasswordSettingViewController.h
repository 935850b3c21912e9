#pragma once
// The tablet password page: the phone page's checks and request, with a back button, a
// "保存中..." box over the page and toasts for success and network failure.
#include "account/PasswordSettingViewController.h"
#include "widgets/ReplyTexts.h"

#include <memory>
#include <string>

class QBPasswordSettingViewController : public PasswordSettingViewController {
public:
    explicit QBPasswordSettingViewController(Token token) : PasswordSettingViewController(token) {}
    static std::shared_ptr<QBPasswordSettingViewController> initWithNibName(const std::string& nibName);

    void saveButtonClick() { confirmButtonClick(); }
    void backButtonClick() { pop(); }

protected:
    void buildPage() override;
    void showChanged() override { showToast("保存成功"); }
    void showNetworkFailure() override { showToast(ReplyTexts::kNetworkError); }
    void showDialog(const std::string& text) override;
    const char* pageBeginKey() const override { return "lumo_ipad_user_set_password_in"; }
    const char* pageEndKey() const override { return "lumo_ipad_user_set_password_out"; }
};
