/*
 * Declares the phone binding page, a view controller that is also the microblog manager's
 * delegate. Its views are reached through read-only accessors, and the page it updates on a change
 * is set with setSvc. The protected virtual hooks carry what a subclass may change: the page's
 * build, the bind button's frame, how the opener is marked, the failure alert, the analytics keys
 * and whether the status bar is styled.
 */
#pragma once
// The phone microblog binding page ("微博绑定设置"): shows the bound screen name with an unbind
// button, or a bind button, by the microblog manager's login, and keeps the "me" tab's
// binding row in step while a user is logged in there. The tablet twin differs only where
// its hooks say.
#include "account/QBSinaWeiboManagerDelegate.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class QBNavgationbar;
class WDSetUserInfoViewController;

class WDWeiboBindingViewController : public pf::ViewController, public QBSinaWeiboManagerDelegate {
public:
    // bindButtonClick reads these tags from the button it receives: 1 logs out, anything else logs
    // in.
    static constexpr int kUnbindTag = 1;
    static constexpr int kBindTag = 2;
    // markOpener writes these texts and picture names into the opener's binding row, by whether
    // the account is bound.
    static constexpr const char* kBound = "已绑定";
    static constexpr const char* kNotBound = "未绑定";
    static constexpr const char* kBoundIcon = "cell_select.png";
    static constexpr const char* kNotBoundIcon = "cell_cor.png";

    explicit WDWeiboBindingViewController(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<WDWeiboBindingViewController> initWithNibName(const std::string& nibName);

    // The opener may be unset, and then markOpener changes nothing.
    const std::shared_ptr<WDSetUserInfoViewController>& svc() const { return m_svc; }
    void setSvc(std::shared_ptr<WDSetUserInfoViewController> svc) { m_svc = std::move(svc); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadLoginView();
    void loadUnloginView();
    void bindButtonClick(pf::Button& sender);
    // UnHide posts the application's center notification with "iscenter" set to "NO"; the bar's
    // back button calls it before the pop.
    void UnHide();

    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::ImageView>& imageBackground() const { return m_imageBackground; }
    const std::shared_ptr<pf::Label>& showUsernameLabel() const { return m_showUsernameLabel; }
    const std::shared_ptr<pf::Label>& usernameLabel() const { return m_usernameLabel; }
    const std::shared_ptr<pf::Button>& btnUnBind() const { return m_btnUnBind; }
    const std::shared_ptr<pf::Button>& btnBind() const { return m_btnBind; }

    // QBSinaWeiboManagerDelegate
    void sinaweiboLoginSuccess() override;
    void sinaweiboLoginFailed() override;
    void sinaweiboLogOutSuccess() override;
    void sinaweiboReceivedUserNameSuccess(const pf::Value& user) override;
    void sinaweiboReceivedUserNameFailed() override;

protected:
    // What differs between the phone and the tablet page.
    virtual void buildPage();
    virtual pf::Rect bindButtonFrame() const;
    virtual void markOpener(bool bound);
    virtual void showBindFailure();
    virtual const char* pageBeginKey() const { return "lumo_iphone_weibo_bind_in"; }
    virtual const char* pageEndKey() const { return "lumo_iphone_weibo_bind_out"; }
    // Returning false leaves the status bar style unchanged when the page appears.
    virtual bool setsStatusBar() const { return true; }
    // Both helpers add to the page's view, so they can only run once that view exists.
    void buildStateViews(const pf::Rect& background, const pf::Rect& unbind);
    void addToView(const std::shared_ptr<pf::View>& v);

private:
    std::shared_ptr<WDSetUserInfoViewController> m_svc;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::ImageView> m_showHeaderView;
    std::shared_ptr<pf::ImageView> m_imageBackground;
    std::shared_ptr<pf::Label> m_showUsernameLabel;
    std::shared_ptr<pf::Label> m_usernameLabel;
    std::shared_ptr<pf::Button> m_btnUnBind;
    std::shared_ptr<pf::Button> m_btnBind;
};
