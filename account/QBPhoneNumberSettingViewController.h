#pragma once
// The tablet page binding a new mobile number: the phone page's flow with the tablet's code
// request (which carries the client id), a back button, a "保存中..." box over the page and
// the toast "保存成功" on success.
#include "account/PhoneNumberSettingViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class QBPhoneNumberSettingViewController : public PhoneNumberSettingViewController {
public:
    explicit QBPhoneNumberSettingViewController(Token token) : PhoneNumberSettingViewController(token) {}
    static std::shared_ptr<QBPhoneNumberSettingViewController> initWithNibName(const std::string& nibName);

    const std::shared_ptr<pf::TextField>& phoneNumberTextField() const { return phoneNumberInputTextField(); }
    const std::shared_ptr<pf::TextField>& verifyTextField() const { return verifyCodeInputTextField(); }

protected:
    void buildPage() override;
    void sendCodeRequest(const std::string& phone, int64_t sid) override;
    void showChanged() override { showToast("保存成功"); }
    void showDialog(const std::string& text) override;
    const char* pageBeginKey() const override { return "lumo_ipad_user_set_phonenumber_in"; }
    const char* pageEndKey() const override { return "lumo_ipad_user_set_phonenumber_out"; }
};
