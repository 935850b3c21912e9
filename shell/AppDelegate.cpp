#include "shell/AppDelegate.h"

#include "account/AccountNotifications.h"
#include "account/QBSettingNavigationViewController_ipad.h"
#include "account/QBSinaWeiboManager.h"
#include "account/WDSetUserInfoViewController.h"
#include "account/WDShareManager.h"
#include "content/tablet/QBNewsIPadViewController.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "forum/QBHuDongViewController.h"
#include "forum/QBHudongViewController_iPad.h"
#include "media/QBInfoViewController.h"
#include "media/QBLiveViewController.h"
#include "media/QBLiveViewController_iPad.h"
#include "media/QBTheaterViewController_iPad.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/AnimationViewController.h"
#include "shell/EmptyViewController.h"
#include "shell/QBIPhoneTabbar.h"
#include "shell/QBNavigationBaseViewController.h"
#include "shell/WDBaiduPush.h"
#include "widgets/JCNavigationController.h"
#include "widgets/XXNavigationController.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr const char* kUnreadPath = "GetAllUnreadedInfoCount";
constexpr double kBadgeSide = 16;
constexpr int kTabletFirstTab = 2;

bool isIPhone4Mode() {
    const pf::Size mode = pf::Screen::mainScreen().currentModeSize();
    return (mode.width == 640 && mode.height == 960) || (mode.width == 960 && mode.height == 640);
}

bool saysYes(const pf::Notification& notification, const char* key) {
    return pf::textAt(notification.userInfo, key) == "YES";
}

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::create() { return std::make_shared<AppDelegate>(Token{}); }

AppDelegate::~AppDelegate() {
    if (m_refreshTimer) m_refreshTimer->invalidate();
    if (pf::Environment::exists()) pf::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(pf::Application::shared().delegate());
}

void AppDelegate::postIsCenter(bool covered) {
    pf::Value info = pf::Value::object();
    info["iscenter"] = covered ? "YES" : "NO";
    pf::NotificationCenter::defaultCenter().post(kIsCenterNotification, info);
}

bool AppDelegate::didFinishLaunchingWithOptions(pf::Application& app, const pf::Value& options) {
    m_window = pf::Window::create();
    const pf::Rect screen = pf::Screen::mainScreen().bounds();
    if (!pf::isPad() && screen.height() <= 480) {
        m_autoSizeScaleX = 1;
        m_autoSizeScaleY = 1;
    } else {
        const double width = pf::isPad() ? 1024 : screen.width();
        const double height = pf::isPad() ? 768 : screen.height();
        m_autoSizeScaleX = static_cast<float>(width / 320);
        m_autoSizeScaleY = static_cast<float>(height / 568);
    }
    m_window->setBackgroundColor(pf::Color::whiteColor());
    m_window->makeKeyAndVisible();
    initBaiduPushWithApplication(app, options);
    const bool system7 = pf::Environment::current().device().systemVersionNumber() >= 7.0;
    app.setStatusBarStyle(system7 ? pf::StatusBarStyle::LightContent : pf::StatusBarStyle::Default);
    app.setStatusBarHidden(true, false);
    m_playFinished = true;
    // Made now so that both exist before a returning URL arrives.
    WDShareManager::sharedWDShareManager();
    QBSinaWeiboManager::shareSinaWeiboManager();
    if (pf::isPad()) {
        loadIPadTabBar();
    } else {
        loadIPhoneTabBar();
    }
    m_window->setRootViewController(AnimationViewController::initWithNibName("AnimationViewController"));
    auto& analytics = pf::Analytics::shared();
    analytics.startWithAppkey(pf::Config::text("analytics.appKey"), kAnalyticsReportPolicy);
    analytics.setLogEnabled(true);
    analytics.setAppVersion(pf::Bundle::infoValue("CFBundleShortVersionString"));
    analytics.checkUpdate();
    return true;
}

void AppDelegate::initBaiduPushWithApplication(pf::Application& app, const pf::Value& launchOptions) {
    if (WDUserManager::getMessageNeedReceivedStatus()) {
        pf::UserNotificationTypes types = pf::UserNotificationType::Badge | pf::UserNotificationType::Alert;
        if (WDUserManager::getMessageSoundStatus()) types |= pf::UserNotificationType::Sound;
        if (pf::Environment::current().device().systemVersionNumber() >= 8.0) {
            app.registerUserNotificationSettings(types);
        } else {
            app.registerForRemoteNotificationTypes(types);
        }
    }
    auto& push = pf::PushClient::shared();
    push.registerChannel(launchOptions, pf::Config::text("push.apiKey"), 0, false, false, {},
                         pf::boolean(pf::Config::value("push.debug"), true));
    const pf::Value& payload = pf::member(launchOptions, kRemoteNotificationLaunchKey);
    if (pf::isObject(payload)) {
        pf::devLogReply("launched by a remote notification: ", payload);
        push.handleNotification(payload);
    }
    app.setApplicationIconBadgeNumber(0);
}

bool AppDelegate::handleOpenURL(pf::Application&, const std::string& url) {
    // Only the QQ and WeChat schemes themselves reach the share manager.
    if (!WDShareManager::isOwnURL(url)) {
        pf::devLog("returning URL of no known scheme refused");
        return false;
    }
    return WDShareManager::sharedWDShareManager()->handleOpenURL(url);
}

bool AppDelegate::openURL(pf::Application& app, const std::string& url, const std::string&, const pf::Value&) {
    // QQ and WeChat URLs go to the share manager (a look-alike such as "wxevil" to no manager);
    // every other URL is the microblog manager's to take or refuse.
    const std::string lower = pf::asciiLower(url);
    if (lower.starts_with("tencent") || lower.starts_with("wx")) return handleOpenURL(app, url);
    return QBSinaWeiboManager::shareSinaWeiboManager()->handleOpenURL(url);
}

void AppDelegate::applicationDidBecomeActive(pf::Application& app) {
    if (app.applicationIconBadgeNumber() >= 1) app.setApplicationIconBadgeNumber(0);
}

void AppDelegate::didRegisterUserNotificationSettings(pf::Application& app, pf::UserNotificationTypes) {
    app.registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(pf::Application&, const std::string& token) {
    auto& push = pf::PushClient::shared();
    push.registerDeviceToken(token);
    push.bindChannel([](const pf::Value& result) {
        WDBaiduPush::baiduPushWithDict(result);
        if (!pf::isObject(result)) return;
        pf::PushClient::shared().setTag(kPushTag,
                                        [](const pf::Value& answer) { pf::devLogReply("push tag set: ", answer); });
    });
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(pf::Application&, const std::string& error) {
    pf::devLog("remote notification registration failed: " + error);
}

void AppDelegate::didReceiveRemoteNotification(pf::Application& app, const pf::Value& userInfo) {
    pf::PushClient::shared().handleNotification(userInfo);
    const char* state = app.applicationState() == pf::ApplicationState::Active     ? "active"
                        : app.applicationState() == pf::ApplicationState::Inactive ? "inactive"
                                                                                   : "background";
    pf::devLog(std::string("remote notification received while ") + state);
}

void AppDelegate::didReceiveRemoteNotificationWithHandler(pf::Application&, const pf::Value&,
                                                          const std::function<void(int)>& handler) {
    // The payload is not read: system messages come from the server's list.
    if (handler) handler(0);
    pf::devLog("remote notification received");
}

void AppDelegate::didReceiveLocalNotification(pf::Application&, const pf::Value& notification) {
    pf::PushClient::shared().showLocalNotificationAtFront(notification, {});
}

pf::InterfaceOrientationMask AppDelegate::supportedInterfaceOrientationsForWindow(pf::Application&, pf::Window*) {
    if (pf::isPad()) return pf::Orientation::MaskLandscape;
    return m_playFinished ? pf::Orientation::MaskPortrait : pf::Orientation::MaskAll;
}

std::shared_ptr<pf::Window> AppDelegate::currentWindow() const {
    return m_window ? m_window : pf::Application::shared().keyWindow();
}

void AppDelegate::observe(const char* name, void (AppDelegate::*handler)(const pf::Notification&)) {
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    pf::NotificationCenter::defaultCenter().addObserver(shared_from_this(), name,
                                                        [weak, handler](const pf::Notification& n) {
                                                            if (auto self = weak.lock()) ((*self).*handler)(n);
                                                        });
}

std::shared_ptr<pf::Label> AppDelegate::makeBadge(double x, double y) {
    auto label = pf::Label::create({x, y, kBadgeSide, kBadgeSide});
    label->setFont(pf::Font::systemFont(14));
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setBackgroundColor(QBUtil::colorWithRed(255, 206, 11));
    label->setClipsToBounds(true);
    label->layer().setCornerRadius(kBadgeSide / 2);
    label->setHidden(true);
    return label;
}

void AppDelegate::loadIPhoneTabBar() {
    auto tab = pf::TabBarController::create();
    tab->setTabBarHidden(true);
    const std::vector<std::shared_ptr<pf::ViewController>> roots{
        EmptyViewController::create(),
        QBLiveViewController::initWithNibName("QBLiveViewController"),
        QBInfoViewController::create(),
        QBHuDongViewController::initWithNibName("QBHuDongViewController"),
        WDSetUserInfoViewController::initWithNibName(isIPhone4Mode() ? "WDSetUserInfoViewController_iphone4"
                                                                     : "WDSetUserInfoViewController_iphone5"),
    };
    std::vector<std::shared_ptr<pf::ViewController>> navs;
    for (size_t i = 0; i < roots.size(); ++i) {
        roots[i]->setHidesBottomBarWhenPushed(true);
        std::shared_ptr<pf::NavigationController> nav;
        if (i == 0) {
            nav = XXNavigationController::create(roots[i]);
        } else {
            auto jc = JCNavigationController::create(roots[i]);
            jc->setPanEnable(true);
            nav = jc;
        }
        nav->setNavigationBarHidden(true);
        navs.push_back(nav);
    }
    tab->setViewControllers(navs);
    m_hudong = std::static_pointer_cast<QBHuDongViewController>(roots[3]);

    observe(kIsCenterNotification, &AppDelegate::isnotice);
    observe(QBIPhoneTabbar::kIsSixinNotification, &AppDelegate::isSixin);
    observe(AccountNotifications::kPhoneLogout, &AppDelegate::islogout);

    const pf::Rect screen = pf::Screen::mainScreen().bounds();
    const float w = static_cast<float>(screen.width() / 5);
    m_markLabel = makeBadge(4 * w - w / 3, screen.height() >= 667 ? screen.height() - 50 : screen.height() - 40);
    m_markLabel->setName("markLabel");
    m_sixinmarkLabel = makeBadge(4 * w - w / 5, 25);
    m_sixinmarkLabel->setName("sixinmarkLabel");
    m_fabiaomarkLabel = makeBadge(2 * w - w / 7, 25);
    m_fabiaomarkLabel->setName("fabiaomarkLabel");
    m_fabiaomarkLabel->setTag(kCommentBadgeTag);
    for (const auto& badge : {m_markLabel, m_sixinmarkLabel, m_fabiaomarkLabel}) tab->view()->addSubview(badge);

    m_tabBarController = tab;
    startTimer();
}

void AppDelegate::loadIPadTabBar() {
    observe(kIpadNotification, &AppDelegate::ipad);
    auto tab = pf::TabBarController::create();
    tab->setTabBarHidden(true);
    const std::vector<std::shared_ptr<pf::ViewController>> roots{
        QBNavigationBaseViewController::initWithNibName("QBNavigationBaseViewController"),
        EmptyViewController::create(),
        QBNewsIPadViewController::initWithNibName("QBNewsViewController_iPad"),
        QBLiveViewController_iPad::initWithNibName("QBLiveViewController_iPad"),
        QBHudongViewController_iPad::initWithNibName("QBHudongViewController_iPad"),
        QBTheaterViewController_iPad::initWithNibName("QBTheaterViewController_iPad"),
        QBSettingNavigationViewController_ipad::initWithNibName("QBSettingNavigationViewController_ipad"),
    };
    std::vector<std::shared_ptr<pf::ViewController>> navs;
    for (const auto& root : roots) {
        root->setHidesBottomBarWhenPushed(true);
        auto nav = pf::NavigationController::create(root);
        nav->setNavigationBarHidden(true);
        navs.push_back(nav);
    }
    tab->setViewControllers(navs);
    m_tabBarController = tab;
    tab->setSelectedIndex(kTabletFirstTab);
    startTimer();
}

void AppDelegate::jumpToTabbarViewControllerWithIndex(int index) {
    if (!m_tabBarController) return;
    if (index < 0 || static_cast<size_t>(index) >= m_tabBarController->viewControllers().size()) return;
    auto window = currentWindow();
    const bool isRoot = window && window->rootViewController() == m_tabBarController;
    if (m_tabBarController->selectedIndex() == index && isRoot) return;
    pf::NotificationCenter::defaultCenter().post(kLiveStopNotification);
    auto& app = pf::Application::shared();
    app.setStatusBarHidden(false, false);
    if (pf::isPad()) app.setStatusBarStyle(pf::StatusBarStyle::Default);
    m_tabBarController->setSelectedIndex(index);
    if (window && !isRoot) window->setRootViewController(m_tabBarController);
}

void AppDelegate::startTimer() {
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    m_refreshTimer = pf::Environment::current().runLoop().scheduleTimer(kPollInterval, true, [weak](pf::Timer&) {
        if (auto self = weak.lock()) self->uploadLastMessage();
    });
}

void AppDelegate::uploadLastMessage() {
    if (!WDUserManager::isLogin()) {
        // The last user's counts must not stay on the tab bar.
        hideBadges();
        return;
    }
    if (!m_un) requestMarkData();
}

void AppDelegate::requestMarkData() {
    const auto pkey = WDUserManager::getUserPkey();
    // Without a login key the server can only refuse: nothing is asked.
    if (!pkey) return;
    const uint64_t sequence = ++m_pollSent;
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL(kUnreadPath),
        QBParams{{"currentuserid", pf::text(WDUserManager::getUserID())}, {"pkey", *pkey}},
        [weak, sequence](const pf::Value& reply) {
            if (auto self = weak.lock()) self->markReply(sequence, reply);
        },
        [](const pf::HttpError&) {});
}

void AppDelegate::markReply(uint64_t sequence, const pf::Value& reply) {
    pf::devLogReply("unread counts: ", reply);
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) return;
    // Replies come in arrival order; one sent before the reply already shown is stale.
    if (sequence < m_pollApplied) return;
    m_pollApplied = sequence;
    if (pf::isPad()) {
        pf::NotificationCenter::defaultCenter().post(kGetAllUnreadedInfoCountNotification, reply);
    } else {
        markDic(reply);
    }
}

void AppDelegate::markDic(const pf::Value& reply) {
    if (m_un || !m_markLabel) return;
    const int64_t letters = pf::integerAt(reply, "unreadlettercount");
    const int64_t comments = pf::integerAt(reply, "unreadcommentcount");
    m_markLabel->setHidden(false);
    if (m_isSixin) {
        m_sixinmarkLabel->setHidden(false);
        m_fabiaomarkLabel->setHidden(false);
        m_sixinmarkLabel->setText(std::to_string(letters));
        labelBgWithLabel(*m_sixinmarkLabel);
        m_fabiaomarkLabel->setText(std::to_string(comments));
        labelBgWithLabel(*m_fabiaomarkLabel);
        placeBesideSegment(*m_sixinmarkLabel, 3);  // letters
        placeBesideSegment(*m_fabiaomarkLabel, 1); // published topics
    } else {
        m_sixinmarkLabel->setHidden(true);
        m_fabiaomarkLabel->setHidden(true);
    }
    m_markLabel->setHidden(false);
    m_markLabel->setText(std::to_string(letters + comments));
    labelBgWithLabel(*m_markLabel);
}

// A strip badge starts just right of its segment's title, whatever its width, so that it
// never covers the title's last character.
void AppDelegate::placeBesideSegment(pf::Label& badge, int segment) {
    auto hudong = m_hudong.lock();
    const auto title = hudong ? hudong->segmentTitleFrame(segment) : std::nullopt;
    if (!title || !badge.superview()) return;
    pf::Rect f = badge.frame();
    f.origin.x = badge.superview()->convertRectFrom(*title, nullptr).maxX() + 2;
    badge.setFrame(f);
}

void AppDelegate::labelBgWithLabel(pf::Label& label) {
    label.setBackgroundColor(QBUtil::colorWithRed(255, 206, 11));
    label.setClipsToBounds(true);
    if (label.text() == "0") {
        label.setHidden(true);
        if (label.tag() != kCommentBadgeTag) {
            if (m_sixinmarkLabel) m_sixinmarkLabel->setHidden(true);
            if (m_markLabel) m_markLabel->setHidden(true);
        }
    }
    if (pf::utf16Length(label.text()) >= 3) label.setText("...");
    const size_t characters = pf::utf16Length(label.text());
    const pf::Point center = label.center();
    const double height = label.frame().height();
    const double width = characters <= 1 ? kBadgeSide : static_cast<double>(characters) * 4 + 16;
    const double side = characters <= 1 ? kBadgeSide : height;
    label.setFrame({center.x - width / 2, center.y - side / 2, width, side});
    label.layer().setCornerRadius(label.frame().height() / 2);
}

void AppDelegate::hideBadges() {
    for (const auto& badge : {m_markLabel, m_sixinmarkLabel, m_fabiaomarkLabel}) {
        if (badge) badge->setHidden(true);
    }
}

void AppDelegate::isnotice(const pf::Notification& notification) {
    const bool yes = saysYes(notification, "iscenter");
    if (yes) hideBadges();
    m_un = yes;
}

void AppDelegate::isSixin(const pf::Notification& notification) {
    const bool yes = saysYes(notification, "iscenter");
    if (!yes) {
        if (m_sixinmarkLabel) m_sixinmarkLabel->setHidden(true);
        if (m_fabiaomarkLabel) m_fabiaomarkLabel->setHidden(true);
    }
    m_isSixin = yes;
}

void AppDelegate::ipad(const pf::Notification&) {
    auto window = currentWindow();
    if (window && m_tabBarController) window->setRootViewController(m_tabBarController);
}

void AppDelegate::islogout(const pf::Notification&) {
    hideBadges();
    // Counts asked for the user who just left are not shown when they arrive.
    m_pollApplied = m_pollSent + 1;
}
