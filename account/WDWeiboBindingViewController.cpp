/*
 * Builds the microblog binding page in code: a header picture, a name row with an unbind button,
 * and a bind button made when the page shows logged out. Each time the page appears it makes
 * itself the manager's delegate and picks a layout from the manager's login. A tap logs in or out,
 * and the results come back through the delegate calls. After a login the screen name is fetched,
 * stored, written into the opener's row and shown. After a logout the opener's row is marked not
 * bound and the bind button returns.
 */
#include "account/WDWeiboBindingViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "account/WDSetUserInfoViewController.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "shell/AppDelegate.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

const pf::Device& bindingDevice() { return pf::Environment::current().device(); }
// The pixel mode of the taller phones, either orientation.
bool bindingTallMode() {
    // Points times scale gives pixels: a 320×568-point screen at scale 2 is 640×1136, so it counts
    // as tall in either orientation.
    const double pw = bindingDevice().screenWidth * bindingDevice().scale;
    const double ph = bindingDevice().screenHeight * bindingDevice().scale;
    return (pw == 640 && ph == 1136) || (pw == 1136 && ph == 640);
}

} // namespace

std::shared_ptr<WDWeiboBindingViewController>
WDWeiboBindingViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<WDWeiboBindingViewController>(nibName);
}

void WDWeiboBindingViewController::viewDidLoad() { buildPage(); }

void WDWeiboBindingViewController::addToView(const std::shared_ptr<pf::View>& v) { view()->addSubview(v); }

void WDWeiboBindingViewController::buildStateViews(const pf::Rect& background, const pf::Rect& unbind) {
    m_imageBackground = pf::ImageView::create(background);
    m_imageBackground->setName("imageBackground");
    m_imageBackground->setImage(pf::Image::named("weibo_bind_name_bg.png"));
    addToView(m_imageBackground);
    // The title label takes the row's first 90 points from x + 10; the name label starts at x +
    // 100 and is 110 narrower, so it stops 10 points short of the row's right edge.
    m_usernameLabel = pf::Label::create({background.x() + 10, background.y(), 90, background.height()});
    m_usernameLabel->setName("usernameLabel");
    m_usernameLabel->setText("微博账号：");
    m_usernameLabel->setFont(pf::Font::systemFont(15));
    addToView(m_usernameLabel);
    m_showUsernameLabel =
        pf::Label::create({background.x() + 100, background.y(), background.width() - 110, background.height()});
    m_showUsernameLabel->setName("showUsernameLabel");
    m_showUsernameLabel->setFont(pf::Font::systemFont(15));
    addToView(m_showUsernameLabel);
    m_btnUnBind = pf::Button::create(pf::ButtonType::Custom, unbind);
    m_btnUnBind->setName("btnUnBind");
    m_btnUnBind->setTitle("解除绑定");
    m_btnUnBind->setTitleColor(pf::Color::whiteColor());
    m_btnUnBind->setBackgroundColor(QBUtil::colorWithRed(179, 33, 33));
    // The unbind and bind buttons share one handler, and the tag set on each decides what a tap
    // does.
    m_btnUnBind->addTarget(sharedSelf<WDWeiboBindingViewController>(), &WDWeiboBindingViewController::bindButtonClick,
                           pf::ControlEvent::TouchUpInside);
    addToView(m_btnUnBind);
}

void WDWeiboBindingViewController::buildPage() {
    const double w = bindingDevice().screenWidth;
    auto root = view();
    root->setFrame({0, 0, w, bindingDevice().screenHeight});
    root->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    const double top = QBNavgationbar::barFrame().height();
    m_showHeaderView = pf::ImageView::create({0, top, w, 120});
    m_showHeaderView->setName("showHeaderView");
    m_showHeaderView->setImage(pf::Image::named("weibo_bind_header.png"));
    addToView(m_showHeaderView);
    // With a bar h high, the header covers h to h + 120, the name row h + 135 to h + 179, and the
    // unbind button starts at h + 195, 16 points lower.
    buildStateViews({10, top + 135, w - 20, 44}, {10, top + 195, w - 20, 44});

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("微博绑定设置"), true, false);
    // The bar the page holds keeps this block, so it captures the page weakly: it cannot keep the
    // page alive, and it does nothing once the page is gone.
    std::weak_ptr<WDWeiboBindingViewController> weak = sharedSelf<WDWeiboBindingViewController>();
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        // The notification goes out before the pop, while the page is still on the navigation
        // stack.
        me->UnHide();
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
    });
    addToView(m_bar);
}

void WDWeiboBindingViewController::viewWillAppear(bool) {
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    // The delegate is set again on every appearance, so the callbacks reach whichever page showed
    // last; sharedSelf needs the page to be owned by a shared pointer.
    manager->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<WDWeiboBindingViewController>()));
    if (manager->isLogin()) loadLoginView();
    else loadUnloginView();
    pf::Analytics::shared().beginLogPageView(pageBeginKey());
    // The status bar style is set only where the hook allows it and the system version is 7.0 or
    // later.
    if (setsStatusBar() && bindingDevice().systemVersionNumber() >= 7.0)
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void WDWeiboBindingViewController::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(pageEndKey()); }

void WDWeiboBindingViewController::loadLoginView() {
    // There is no bind button until a logged-out layout has been shown once.
    if (m_btnBind) m_btnBind->setHidden(true);
    for (const std::shared_ptr<pf::View>& v :
         {std::shared_ptr<pf::View>(m_imageBackground), std::shared_ptr<pf::View>(m_showUsernameLabel),
          std::shared_ptr<pf::View>(m_usernameLabel), std::shared_ptr<pf::View>(m_btnUnBind)})
        v->setHidden(false);
    // With no stored name the label is left empty.
    m_showUsernameLabel->setText(WDUserManager::userWeiboName().value_or(""));
    m_btnUnBind->setTag(kUnbindTag);
    m_btnUnBind->layer().setCornerRadius(5);
}

pf::Rect WDWeiboBindingViewController::bindButtonFrame() const {
    // In the tall pixel mode the bind button takes the unbind button's place, otherwise the name
    // row's. Its width scales from 300 of 320 points, so a 375-point screen gives 351.5625.
    const double y = bindingTallMode() ? m_btnUnBind->frame().y() : m_imageBackground->frame().y();
    return {10, y, bindingDevice().screenWidth / 320 * 300, 44};
}

void WDWeiboBindingViewController::loadUnloginView() {
    for (const std::shared_ptr<pf::View>& v :
         {std::shared_ptr<pf::View>(m_imageBackground), std::shared_ptr<pf::View>(m_showUsernameLabel),
          std::shared_ptr<pf::View>(m_usernameLabel), std::shared_ptr<pf::View>(m_btnUnBind)})
        v->setHidden(true);
    // A new button each time; one left behind stays where it was sent.
    m_btnBind = pf::Button::create(pf::ButtonType::Custom, bindButtonFrame());
    m_btnBind->setName("btnBind");
    m_btnBind->layer().setCornerRadius(5);
    m_btnBind->setBackgroundColor(pf::Color::rgb(254, 109, 52));
    m_btnBind->setTitle("绑定微博");
    m_btnBind->titleLabel()->setFont(pf::Font::boldSystemFont(18));
    m_btnBind->setTitleColor(pf::Color::whiteColor());
    m_btnBind->setTag(kBindTag);
    m_btnBind->addTarget(sharedSelf<WDWeiboBindingViewController>(), &WDWeiboBindingViewController::bindButtonClick,
                         pf::ControlEvent::TouchUpInside);
    addToView(m_btnBind);
}

void WDWeiboBindingViewController::bindButtonClick(pf::Button& sender) {
    auto manager = QBSinaWeiboManager::shareSinaWeiboManager();
    // Tag 1 logs out and any other tag logs in. The outcome arrives later through the delegate
    // calls, not here.
    if (sender.tag() == kUnbindTag) manager->logout();
    else manager->login();
    // The tapped button is only moved behind its siblings, not hidden; the layout that follows
    // decides what is shown.
    view()->sendSubviewToBack(&sender);
}

void WDWeiboBindingViewController::UnHide() {
    pf::Value info = pf::Value::object();
    info["iscenter"] = "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

void WDWeiboBindingViewController::markOpener(bool bound) {
    // Nothing changes when there is no opener or its user is not logged in, and each of its two
    // views is updated only if it exists.
    if (!m_svc || !m_svc->isLogin()) return;
    if (auto label = m_svc->loginSuccessWeiboBindingNoteLabel()) label->setText(bound ? kBound : kNotBound);
    if (auto icon = m_svc->loginSuccessWeiboStatusIcon())
        icon->setImage(pf::Image::named(bound ? kBoundIcon : kNotBoundIcon));
}

void WDWeiboBindingViewController::showBindFailure() {
    QZAlertView::initWithText("绑定失败", "确定", std::nullopt)->show();
}

void WDWeiboBindingViewController::sinaweiboLoginSuccess() {
    // A login alone does not show the page as bound: the layout changes only once the screen name
    // arrives.
    QBSinaWeiboManager::shareSinaWeiboManager()->getSinaWeiboUserInfo();
}

// Each logged-out layout adds a new bind button to the view.
void WDWeiboBindingViewController::sinaweiboLoginFailed() { loadUnloginView(); }

void WDWeiboBindingViewController::sinaweiboLogOutSuccess() {
    markOpener(false);
    loadUnloginView();
}

void WDWeiboBindingViewController::sinaweiboReceivedUserNameSuccess(const pf::Value& user) {
    // A profile without a screen name stores none, so the page still counts as not bound.
    const pf::Value& name = pf::member(user, "screen_name");
    // Only a string screen name is stored; any other value clears the stored name.
    WDUserManager::setUserSinaWeiboName(name.is_string() ? std::optional<std::string>(name.get<std::string>())
                                                         : std::nullopt);
    markOpener(true);
    loadLoginView();
}

// The layout is left as it was when the screen name could not be fetched.
void WDWeiboBindingViewController::sinaweiboReceivedUserNameFailed() { showBindFailure(); }
