/*
 * Builds the phone settings page: a navigation bar whose left button posts the badge notification
 * and pops the page, and a scroll view holding the base page's four entry rows with a grey centred
 * button below them that opens the same about page. addRows hands each row's action the page as a
 * QBSettingPage, and each action casts it back to this class to reach its handler. The bottom edge
 * that addRows returns places the extra button and sizes the scroll content. Switches and the
 * cache size are filled only after the views exist, and appearing and disappearing bracket an
 * analytics page view.
 */
#include "account/QBSettingViewController.h"

#include "account/QBAboutViewController.h"
#include "account/QBAppViewController.h"
#include "account/QBFeedBackViewController.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"

#include <nlohmann/json.hpp>

std::shared_ptr<QBSettingViewController> QBSettingViewController::create() {
    return pf::ViewController::fromLayout<QBSettingViewController>("QBSettingViewController");
}

void QBSettingViewController::viewDidLoad() {
    const auto& device = pf::Environment::current().device();
    const double w = device.screenWidth;
    const double h = device.screenHeight;
    // On system 7 or later the scroll view starts at 60 instead of 40, and the content gets 100
    // extra points below the button instead of 80.
    const bool seven = device.systemVersionNumber() >= 7.0;
    auto root = view();
    root->setBackgroundColor(QBUtil::colorWithRed(242, 238, 237));
    // Closures capture a weak pointer, so the bar and button, which live in this page's view tree,
    // do not keep the page alive through their handlers.
    std::weak_ptr<QBSettingViewController> weak = sharedSelf<QBSettingViewController>();

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::string("设置"), true, false);
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        // The notification goes out first, then the pop; with no navigation controller only the
        // notification is sent.
        me->UnHide();
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
    });
    root->addSubview(m_bar);

    m_settingScrollView = pf::ScrollView::create({0, seven ? 60.0 : 40.0, w, h - (seven ? 40.0 : 60.0)});
    m_settingScrollView->setName("settingScrollView");
    m_settingScrollView->setBackgroundColor(pf::Color::clear());
    // Rows start at y 10 and the result is the bottom edge of the last row.
    const double bottom =
        addRows(*m_settingScrollView, w, 10,
                {{"helpAndFeedBackButton", "帮助与反馈",
                  [](QBSettingPage& p) { static_cast<QBSettingViewController&>(p).helpAndFeedBackButtonClick(); }},
                 {"recommendAppsButton", "应用推荐",
                  [](QBSettingPage& p) { static_cast<QBSettingViewController&>(p).recommendAppsButtonClick(); }},
                 {"aboutButton", "关于我们",
                  [](QBSettingPage& p) { static_cast<QBSettingViewController&>(p).aboutButtonClick(); }},
                 {"blackListButton", "黑名单",
                  [](QBSettingPage& p) { static_cast<QBSettingViewController&>(p).BlackListBtn(); }}});
    // Centred and 120 wide, so x is w / 2 - 60; for example, on a 320-point screen x is 100. It
    // sits 20 points below the rows.
    auto guanyu = pf::Button::create(pf::ButtonType::Custom, {w / 2 - 60, bottom + 20, 120, 30});
    guanyu->setName("guanyuButton");
    guanyu->setTitle("关于戏曲频道");
    guanyu->titleLabel()->setFont(pf::Font::systemFont(13));
    guanyu->setTitleColor(pf::Color::gray());
    guanyu->addTarget(
        weak,
        [weak](pf::Control&) {
            if (auto me = weak.lock()) me->guanyuBtn();
        },
        pf::ControlEvent::TouchUpInside);
    m_settingScrollView->addSubview(guanyu);
    // Room for the body's part that lies below the screen.
    m_settingScrollView->setContentSize({w, bottom + 60 + (seven ? 100.0 : 80.0)});
    root->addSubview(m_settingScrollView);

    // Both fills work on views that addRows has just created, so they must come after the layout.
    fillSwitches();
    calculateCacheSize();
}

void QBSettingViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_set_in");
}

void QBSettingViewController::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView("lumo_iphone_set_out"); }

// Each tap creates and pushes a new page, and the helper pages below do the same.
void QBSettingViewController::helpAndFeedBackButtonClick() { push(QBFeedBackViewController::create()); }

void QBSettingViewController::recommendAppsButtonClick() { push(QBAppViewController::create()); }

void QBSettingViewController::aboutButtonClick() { push(QBAboutViewController::create()); }

void QBSettingViewController::UnHide() {
    // The object carries "iscenter" as the text "NO", not as a boolean, under AppDelegate's
    // notification name.
    pf::Value info = pf::Value::object();
    info["iscenter"] = "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}
