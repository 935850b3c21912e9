#pragma once
// The tablet nickname page: the phone page's checks and save, with a back button, a
// "保存中..." box over the page, toasts, an empty field at first and the new name announced
// by notification instead of written on the opener.
#include "account/WDAccountSettingViewController.h"
#include "widgets/ReplyTexts.h"

#include <memory>
#include <string>

class WDAccountSettingViewController_iPad : public WDAccountSettingViewController {
public:
    explicit WDAccountSettingViewController_iPad(Token token) : WDAccountSettingViewController(token) {}
    static std::shared_ptr<WDAccountSettingViewController_iPad> initWithNibName(const std::string& nibName);

    void okButtonClick() { saveButtonClick(); }
    void backButtonClick() { pop(); }
    void tapInView() { ctlClick(); }
    void showLoadingView() { showWaitingView(); }
    void hideLoadingView() { hideWaitingView(); }
    const std::shared_ptr<pf::TextField>& usernameTextField() const { return userNameInputTextField(); }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return waitingView(); }

protected:
    void buildPage() override;
    void refuseInvalidName() override { showDialog("用户名过长"); }
    void refuseControlCharacters() override { showDialog("昵称含有无效字符"); }
    void nameSaved(const std::string& name) override;
    void showSaveFailed() override { showToast("保存失败，请重试"); }
    void showNetworkFailure() override { showToast(ReplyTexts::kNetworkError); }
    void showSaved() override { showToast("保存成功"); }
    void showDialog(const std::string& text) override;
    const char* pageBeginKey() const override { return "lumo_ipad_user_set_usernickname_in"; }
    const char* pageEndKey() const override { return "lumo_ipad_user_set_usernickname_out"; }
};
