// The settings pages of both devices and the tablet settings tab: the switches written through
// to the store and the notification registrations, the cache size and its clearing, the
// entries and the login prompt of the black list, and the pages' own geometry.
#include "account/QBAboutViewController.h"
#include "account/QBAppViewController.h"
#include "account/QBBlackListViewController.h"
#include "account/QBFeedBackViewController.h"
#include "account/QBIPadAPPViewController.h"
#include "account/QBIPadAboutViewController.h"
#include "account/QBIPadFeedbackViewController.h"
#include "account/QBSettingNavigationViewController_ipad.h"
#include "account/QBSettingViewController.h"
#include "account/QBSettingViewController_iPad.h"
#include "account/WDSetUserInfoViewController.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Value.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/AppDelegate.h"
#include "shell/CustomIPadTabView.h"
#include "testkit/FakeServer.h"
#include "testkit/TestScene.h"
#include "widgets/JCNavigationController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace settings_pages_test {

std::string rectText(const pf::Rect& r) {
    return std::to_string(int(r.x())) + "," + std::to_string(int(r.y())) + "," + std::to_string(int(r.width())) + "," +
           std::to_string(int(r.height()));
}

void logIn() {
    pf::Value record = pf::Value::object();
    record["sid"] = 7;
    record["pkey"] = "k";
    WDUserManager::setLocalUserInfo(record);
}

struct ServerFirst {
    tk::FakeServer server;
};

// The idiom's settings page pushed on a navigation stack over a plain page.
struct Scene : ServerFirst, tk::TestScene {
    explicit Scene(bool tablet, const std::string& version = "")
        : tk::TestScene({.tablet = tablet, .serverHost = server.host(), .systemVersion = version}) {}
    void open() {
        if (tablet()) {
            page = QBSettingViewController_iPad::initWithNibName(QBSettingViewController_iPad::kLayout);
        } else {
            page = QBSettingViewController::create();
        }
        nav = pf::NavigationController::create(pf::ViewController::create());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        nav->pushViewController(page, false);
        advance(0.001);
    }
    bool tablet() const { return pf::isPad(); }
    void tap(const char* name) {
        ASSERT_TRUE(ui.tapName(name)) << name;
        advance(0.5);
    }
    std::shared_ptr<QBSettingPage> page;
    std::shared_ptr<pf::NavigationController> nav;
};

TEST(SettingsPages, AFreshStoreShowsBothSwitchesOn) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        s.open();
        EXPECT_TRUE(s.page->pushSwitch()->isOn());
        EXPECT_TRUE(s.page->soundSwitch()->isOn());
    }
}

TEST(SettingsPages, SwitchesStoreTheirValueAndRegisterForNotificationsAsTheyStand) {
    using namespace pf::UserNotificationType;
    struct Case {
        bool receive, sound; // stored before the page opens
        const char* tapped;
        int registrations, unregistrations; // caused by the tap
        pf::UserNotificationTypes types;    // asked for by the tap's registration
        bool receiveAfter, soundAfter;
    };
    const std::vector<Case> cases{
        {true, true, "pushSwitch", 0, 1, None, false, true},
        {false, true, "pushSwitch", 1, 0, Badge | Sound | Alert, true, true},
        {false, false, "pushSwitch", 1, 0, Badge | Alert, true, false},
        {true, true, "soundSwitch", 1, 1, Badge | Alert, true, false},
        {true, false, "soundSwitch", 1, 1, Badge | Sound | Alert, true, true},
        {false, true, "soundSwitch", 0, 0, None, false, false},
    };
    for (bool tablet : {false, true}) {
        for (const Case& c : cases) {
            Scene s(tablet);
            WDUserManager::setMessageSoundStatus(c.sound);
            WDUserManager::setMessageNeedReceivedStatus(c.receive);
            s.open();
            auto& app = pf::Application::shared();
            const int unregistered = app.remoteUnregistrationCount();
            const size_t asked = app.userNotificationSettingsRequests().size();
            s.tap(c.tapped);
            const std::string label = std::string(c.tapped) + (tablet ? " tablet" : " phone");
            // From system 8 a registration starts by asking for the settings.
            EXPECT_EQ(app.userNotificationSettingsRequests().size() - asked, size_t(c.registrations)) << label;
            EXPECT_EQ(app.remoteUnregistrationCount() - unregistered, c.unregistrations) << label;
            if (c.registrations > 0) {
                EXPECT_EQ(app.userNotificationSettingsRequests().back(), c.types) << label;
            }
            EXPECT_EQ(WDUserManager::getMessageNeedReceivedStatus(), c.receiveAfter) << label;
            EXPECT_EQ(WDUserManager::getMessageSoundStatus(), c.soundAfter) << label;
            EXPECT_EQ(s.page->pushSwitch()->isOn(), c.receiveAfter) << label;
            EXPECT_EQ(s.page->soundSwitch()->isOn(), c.soundAfter) << label;
        }
    }
}

TEST(SettingsPages, ClearingEmptiesTheAppsCachesOnlyAndTheLabelStaysEmptyUntilTheNextLoad) {
    for (bool tablet : {false, true}) {
        Scene s(tablet);
        auto cache = pf::ImageDownloadCache::current();
        ASSERT_TRUE(cache->store("http://img.example/a.png", std::string(1500, 'a')));
        const std::string tmpFile = pf::Paths::tmp() + "/upload.jpg";
        ASSERT_TRUE(pf::Files::writeAtomic(tmpFile, std::string(700, 'b')));
        const std::string outside = (std::filesystem::path(s.home()).parent_path() /
                                     ("settings_outside_" + std::to_string(::getpid()) + (tablet ? "t" : "p")))
                                        .string();
        ASSERT_TRUE(pf::Files::writeAtomic(outside, "keep"));
        s.open();
        // Shown in whole units: "2 K", not "2.256 K".
        const std::string before = QBUtil::getSystemImageCacheSize(0);
        EXPECT_TRUE(before.ends_with(" K")) << before;
        EXPECT_EQ(before.find('.'), std::string::npos) << before;
        EXPECT_EQ(s.page->cacheSizeLabel()->text(), before);

        s.tap("clearCacheButton");
        EXPECT_EQ(s.page->cacheSizeLabel()->text(), "0 B");
        EXPECT_NE(s.ui.findText("清除成功:)"), nullptr);
        EXPECT_EQ(QBUtil::getSystemImageCacheSize(), "0 B");
        EXPECT_FALSE(pf::Files::exists(tmpFile));
        EXPECT_TRUE(pf::Files::exists(pf::Paths::tmp()));
        EXPECT_TRUE(pf::Files::exists(outside));
        std::filesystem::remove(outside);

        // Cached later: the label keeps "0 B", so clearing again does nothing at all.
        s.advance(3);
        ASSERT_TRUE(cache->store("http://img.example/b.png", std::string(900, 'c')));
        s.tap("clearCacheButton");
        EXPECT_EQ(s.page->cacheSizeLabel()->text(), "0 B");
        EXPECT_EQ(s.ui.findText("清除成功:)"), nullptr);
        EXPECT_NE(QBUtil::getSystemImageCacheSize(), "0 B");
    }
}

TEST(SettingsPages, EntriesPushTheDevicesPages) {
    using Check = std::function<bool(const pf::ViewController&)>;
    auto is = [](auto* sample) -> Check {
        using T = std::remove_pointer_t<decltype(sample)>;
        return [](const pf::ViewController& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    };
    struct Case {
        bool tablet;
        const char* entry;
        Check pushed;
        const char* layout;
    };
    const std::vector<Case> cases{
        {false, "helpAndFeedBackButton", is((QBFeedBackViewController*)nullptr), "QBFeedBackViewController"},
        {false, "recommendAppsButton", is((QBAppViewController*)nullptr), "QBAppViewController"},
        {false, "aboutButton", is((QBAboutViewController*)nullptr), "QBAboutViewController"},
        {false, "guanyuButton", is((QBAboutViewController*)nullptr), "QBAboutViewController"},
        {false, "blackListButton", is((QBBlackListViewController*)nullptr), ""},
        {true, "helpAndFeedBackButton", is((QBIPadFeedbackViewController*)nullptr), "QBIPadFeedbackViewController"},
        {true, "recommendAppsButton", is((QBIPadAPPViewController*)nullptr), "QBIPadAPPViewController"},
        {true, "aboutButton", is((QBIPadAboutViewController*)nullptr), "QBIPadAboutViewController"},
        {true, "blackListButton", is((QBBlackListViewController*)nullptr), ""},
    };
    for (const Case& c : cases) {
        Scene s(c.tablet);
        logIn();
        s.open();
        s.tap(c.entry);
        const auto top = s.nav->topViewController();
        ASSERT_NE(top, s.page) << c.entry;
        EXPECT_TRUE(c.pushed(*top)) << c.entry;
        EXPECT_EQ(top->nibName(), c.layout) << c.entry;
    }
}

TEST(SettingsPages, LoggedOutTheBlackListAsksToLogInAndLeadsToTheAccountTab) {
    struct Case {
        bool tablet;
        const char* answer;
        int tab; // selected after the answer
    };
    const std::vector<Case> cases{
        {false, "马上登录", 4}, {false, "暂不登录", 1}, {true, "马上登录", 0}, {true, "暂不登录", 1}};
    for (const Case& c : cases) {
        Scene s(c.tablet);
        auto app = AppDelegate::create();
        pf::Application::shared().setDelegate(app);
        app->setWindow(s.window);
        if (c.tablet) {
            app->loadIPadTabBar();
        } else {
            app->loadIPhoneTabBar();
        }
        app->tabBarController()->setSelectedIndex(1);
        s.open();
        s.tap("blackListButton");
        EXPECT_EQ(s.nav->topViewController(), s.page);
        if (c.tablet) {
            ASSERT_EQ(s.ui.dialogs().size(), 1u);
            auto alert = std::dynamic_pointer_cast<pf::AlertView>(s.ui.dialogs()[0]);
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), "您需要登陆才能进入!!!");
            ASSERT_TRUE(s.ui.tapDialogButton(c.answer));
        } else {
            ASSERT_NE(s.ui.findText("未登录状态，不能完成此状态"), nullptr);
            ASSERT_TRUE(s.ui.tapText(c.answer));
        }
        s.advance(0.5);
        EXPECT_EQ(app->tabBarController()->selectedIndex(), c.tab) << c.answer;
        EXPECT_EQ(s.nav->topViewController(), s.page);
        pf::Application::shared().setDelegate(nullptr);
    }
}

TEST(SettingsPages, TheLoggedOutMePagesSettingsRowOpensThePhonePage) {
    Scene s(false);
    s.server.setFallback([](const tk::RecordedRequest&) { return tk::Reply::jsonText(R"({"result":"0"})"); });
    auto me = WDSetUserInfoViewController::initWithNibName("WDSetUserInfoViewController_iphone5");
    auto nav = JCNavigationController::create(me);
    nav->setNavigationBarHidden(true);
    s.window->setRootViewController(nav);
    s.advance(0.5);
    s.tap("settingImageView");
    auto top = std::dynamic_pointer_cast<QBSettingViewController>(nav->topViewController());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->nibName(), "QBSettingViewController");
}

TEST(SettingsPages, PhonePageBodyFollowsTheSystemVersionAndItsBackButtonLetsTheBadgesFillAgain) {
    struct Case {
        const char* version;
        const char* body;
    };
    for (const Case& c : {Case{"7.0", "0,60,320,528"}, Case{"6.1", "0,40,320,508"}}) {
        Scene s(false, c.version);
        pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
        s.open();
        auto page = std::static_pointer_cast<QBSettingViewController>(s.page);
        EXPECT_EQ(page->bar()->titleLabel()->text(), "设置");
        EXPECT_EQ(rectText(page->settingScrollView()->frame()), c.body) << c.version;
        EXPECT_EQ(pf::Application::shared().statusBarStyle(), pf::StatusBarStyle::Default);

        std::vector<std::string> posted;
        auto observer = std::make_shared<int>(0);
        pf::NotificationCenter::defaultCenter().addObserver(
            observer, AppDelegate::kIsCenterNotification,
            [&posted](const pf::Notification& n) { posted.push_back(pf::textAt(n.userInfo, "iscenter")); });
        page->bar()->leftButtonClick();
        s.advance(0.5);
        EXPECT_EQ(posted, std::vector<std::string>{"NO"});
        EXPECT_NE(s.nav->topViewController(), s.page);
        pf::NotificationCenter::defaultCenter().removeObserver(observer.get());
        EXPECT_EQ(pf::Analytics::shared().pageLog(),
                  (std::vector<std::string>{"begin lumo_iphone_set_in", "end lumo_iphone_set_out"}));
    }
}

TEST(SettingsPages, TabletTabShowsTheSideBarAndTheVersionsPageInAColumn) {
    struct Case {
        const char* version;
        const char* layout;
    };
    for (const Case& c :
         {Case{"7.0", "QBSettingViewController_iPad_iOS7"}, Case{"6.1", "QBSettingViewController_iPad"}}) {
        Scene s(true, c.version);
        auto tab = QBSettingNavigationViewController_ipad::initWithNibName("QBSettingNavigationViewController_ipad");
        s.window->setRootViewController(tab);
        s.advance(0.001);
        auto side = std::dynamic_pointer_cast<CustomIPadTabView>(tab->view()->subviews().front());
        ASSERT_TRUE(side);
        EXPECT_NE(s.ui.within(*side).findName("selectedRow"), nullptr);
        EXPECT_EQ(s.ui.within(*side).findName("selectedRow")->frame().y(), 132.0 + 50 * 5);
        const auto nav = tab->nav();
        ASSERT_TRUE(nav);
        EXPECT_TRUE(nav->isNavigationBarHidden());
        EXPECT_EQ(nav->view()->frame().x(), 108);
        EXPECT_EQ(nav->view()->frame().width(), 500);
        auto root = std::dynamic_pointer_cast<QBSettingViewController_iPad>(nav->viewControllers().front());
        ASSERT_TRUE(root) << c.version;
        EXPECT_EQ(root->nibName(), c.layout);
        EXPECT_TRUE(root->backButton()->isHidden());
        // Its back button does nothing as the root.
        root->backButtonAction();
        EXPECT_EQ(nav->topViewController(), root);
    }
}

TEST(SettingsPages, TabletPagePushedByTheUserPageGoesBack) {
    Scene s(true);
    s.open();
    auto page = std::static_pointer_cast<QBSettingViewController_iPad>(s.page);
    EXPECT_EQ(page->nibName(), "QBSettingViewController_iPad");
    EXPECT_FALSE(page->backButton()->isHidden());
    s.tap("backButton");
    EXPECT_NE(s.nav->topViewController(), s.page);
    EXPECT_EQ(pf::Analytics::shared().pageLog(),
              (std::vector<std::string>{"begin lumo_ipad_set_in", "end lumo_ipad_set_out"}));
}

} // namespace settings_pages_test
