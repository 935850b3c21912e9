#pragma once
// The tablet microblog binding page: the phone page's states and flows on the tablet user
// page's stack, writing the user page's binding row whatever the login there.
#include "account/WDWeiboBindingViewController.h"

#include <memory>
#include <string>

class QBUserInfoViewController_iPad;

class QBWeiboBindingViewController_iPad : public WDWeiboBindingViewController {
public:
    explicit QBWeiboBindingViewController_iPad(Token token) : WDWeiboBindingViewController(token) {}
    static std::shared_ptr<QBWeiboBindingViewController_iPad> initWithNibName(const std::string& nibName);

    const std::shared_ptr<QBUserInfoViewController_iPad>& uvc() const { return m_uvc; }
    void setUvc(std::shared_ptr<QBUserInfoViewController_iPad> uvc) { m_uvc = std::move(uvc); }

    void unbindButtonClick(pf::Button& sender) { bindButtonClick(sender); }
    void backButtonClick();

protected:
    void buildPage() override;
    pf::Rect bindButtonFrame() const override;
    void markOpener(bool bound) override;
    void showBindFailure() override;
    const char* pageBeginKey() const override { return "lumo_ipad_user_set_weibobind_in"; }
    const char* pageEndKey() const override { return "lumo_ipad_user_set_weibobind_out"; }
    bool setsStatusBar() const override { return false; }

private:
    std::shared_ptr<QBUserInfoViewController_iPad> m_uvc;
};
