#include "ShellTestSupport.h"

#include "data/WDUserManager.h"
#include "platform/media/MediaDecoder.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "sample/SampleServer.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBIPhoneTabbar.h"
#include "shell/QBMainViewController.h"
#include "shell/QBiPadTopBar.h"
#include "testkit/FakeServer.h"
#include "testkit/Streams.h"
#include "widgets/JCNavigationController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tab_frame_test {

using shell_test::Posts;
using shell_test::rectText;
using shell_test::ShellScene;

struct Tab {
    const char* nav;
    const char* root;
    const char* nib;
};

void expectTabs(const pf::TabBarController& tab, const std::vector<Tab>& expected) {
    ASSERT_EQ(tab.viewControllers().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        auto nav = std::dynamic_pointer_cast<pf::NavigationController>(tab.viewControllers()[i]);
        ASSERT_TRUE(nav) << i;
        EXPECT_EQ(nav->className(), expected[i].nav) << i;
        EXPECT_TRUE(nav->isNavigationBarHidden()) << i;
        ASSERT_FALSE(nav->viewControllers().empty()) << i;
        const auto& root = nav->viewControllers().front();
        EXPECT_EQ(root->className(), expected[i].root) << i;
        EXPECT_EQ(root->nibName(), expected[i].nib) << i;
        EXPECT_TRUE(root->hidesBottomBarWhenPushed()) << i;
        if (auto jc = std::dynamic_pointer_cast<JCNavigationController>(nav)) {
            EXPECT_TRUE(jc->panEnable()) << i;
        }
    }
}

TEST(TabFrame, PhoneFrameHasFiveTabsWithTheirNavigationControllersAndAPoll) {
    struct Case {
        double height;
        const char* meNib;
    };
    for (const Case c :
         {Case{568, "WDSetUserInfoViewController_iphone5"}, Case{480, "WDSetUserInfoViewController_iphone4"}}) {
        ShellScene s;
        s.setScreen(320, c.height);
        s.app->loadIPhoneTabBar();
        const auto& tab = s.app->tabBarController();
        ASSERT_TRUE(tab);
        EXPECT_TRUE(tab->isTabBarHidden());
        EXPECT_EQ(tab->selectedIndex(), 0);
        expectTabs(*tab, {{"XXNavigationController", "EmptyViewController", ""},
                          {"JCNavigationController", "QBLiveViewController", "QBLiveViewController"},
                          {"JCNavigationController", "QBInfoViewController", ""},
                          {"JCNavigationController", "QBHuDongViewController", "QBHuDongViewController"},
                          {"JCNavigationController", "WDSetUserInfoViewController", c.meNib}});
        ASSERT_TRUE(s.app->refreshTimer());
        EXPECT_TRUE(s.app->refreshTimer()->repeats());
        EXPECT_EQ(s.app->refreshTimer()->interval(), 3.0);
        // The badges load the frame's view and so its first tab, which puts the phone home
        // above its root; the frame is shown at the first switch.
        EXPECT_NE(s.window->rootViewController(), tab);
        s.app->jumpToTabbarViewControllerWithIndex(0);
        EXPECT_EQ(s.window->rootViewController(), tab);
        auto first = std::dynamic_pointer_cast<pf::NavigationController>(tab->viewControllers()[0]);
        ASSERT_EQ(first->viewControllers().size(), 2u);
        EXPECT_EQ(first->viewControllers()[1]->className(), "QBNewsViewController");
        EXPECT_EQ(first->viewControllers()[1]->nibName(), "QBNewsViewController_iPhone");
    }
}

TEST(TabFrame, PhoneBadgeLabelsFloatOverTheFrameAtTheirPlaces) {
    struct Case {
        double width, height;
        double markX, markY, sixinX, fabiaoX;
    };
    for (const Case c : {Case{320, 568, 234.6667, 528, 243.2, 118.8571}, Case{375, 667, 275, 617, 285, 139.2857}}) {
        ShellScene s;
        s.setScreen(c.width, c.height);
        s.app->loadIPhoneTabBar();
        const auto frameView = s.app->tabBarController()->view();
        struct Badge {
            std::shared_ptr<pf::Label> label;
            double x, y;
        };
        for (const Badge& b :
             {Badge{s.app->markLabel(), c.markX, c.markY}, Badge{s.app->sixinmarkLabel(), c.sixinX, 25},
              Badge{s.app->fabiaomarkLabel(), c.fabiaoX, 25}}) {
            ASSERT_TRUE(b.label);
            EXPECT_EQ(b.label->superview(), frameView.get());
            EXPECT_NEAR(b.label->frame().x(), b.x, 1e-3) << c.width;
            EXPECT_EQ(b.label->frame().y(), b.y);
            EXPECT_EQ(b.label->frame().size, pf::Size(16, 16));
            EXPECT_TRUE(b.label->isHidden());
            EXPECT_EQ(b.label->font().size, 14);
            EXPECT_EQ(b.label->backgroundColor(), pf::Color::rgb(255, 206, 11));
            EXPECT_EQ(b.label->layer().cornerRadius(), 8);
            EXPECT_TRUE(b.label->clipsToBounds());
        }
        EXPECT_EQ(s.app->fabiaomarkLabel()->tag(), 2);
        EXPECT_EQ(frameView->subviews().back(), s.app->fabiaomarkLabel());
    }
}

TEST(TabFrame, TabletFrameHasSevenTabsStartsOnTheNewsTabAndShowsOnIpad) {
    ShellScene s{{.tablet = true}};
    s.app->loadIPadTabBar();
    const auto& tab = s.app->tabBarController();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->selectedIndex(), 2);
    expectTabs(*tab, {{"NavigationController", "QBNavigationBaseViewController", "QBNavigationBaseViewController"},
                      {"NavigationController", "EmptyViewController", ""},
                      {"NavigationController", "QBNewsIPadViewController", "QBNewsViewController_iPad"},
                      {"NavigationController", "QBLiveViewController_iPad", "QBLiveViewController_iPad"},
                      {"NavigationController", "QBHudongViewController_iPad", "QBHudongViewController_iPad"},
                      {"NavigationController", "QBTheaterViewController_iPad", "QBTheaterViewController_iPad"},
                      {"NavigationController", "QBSettingNavigationViewController_ipad",
                       "QBSettingNavigationViewController_ipad"}});
    EXPECT_TRUE(s.app->refreshTimer());
    EXPECT_NE(s.window->rootViewController(), tab);
    pf::Value info = pf::Value::object();
    info["ipad"] = "YES";
    pf::NotificationCenter::defaultCenter().post("ipad", info);
    EXPECT_EQ(s.window->rootViewController(), tab);
}

TEST(TabFrame, JumpDoesNothingOnTheShownTabElseStopsLiveShowsTheStatusBarAndTakesTheWindow) {
    for (const bool tablet : {false, true}) {
        ShellScene s{{.tablet = tablet}};
        if (tablet) {
            s.app->loadIPadTabBar();
        } else {
            s.app->loadIPhoneTabBar();
        }
        auto& app = pf::Application::shared();
        app.setStatusBarHidden(true);
        app.setStatusBarStyle(pf::StatusBarStyle::LightContent);
        const int shown = s.app->tabBarController()->selectedIndex();
        Posts posts;
        // The selected tab while the splash or the advertisement is the root: it still switches.
        s.app->jumpToTabbarViewControllerWithIndex(shown);
        // On the phone the home, appearing in the first tab, stops live playback too.
        EXPECT_EQ(posts.names, std::vector<std::string>(tablet ? 1 : 2, "LiveStopNotification")) << tablet;
        EXPECT_EQ(s.window->rootViewController(), s.app->tabBarController());
        EXPECT_FALSE(app.isStatusBarHidden());
        EXPECT_EQ(app.statusBarStyle(), tablet ? pf::StatusBarStyle::Default : pf::StatusBarStyle::LightContent);

        posts.clear();
        s.app->jumpToTabbarViewControllerWithIndex(shown);
        EXPECT_TRUE(posts.names.empty());
        s.app->jumpToTabbarViewControllerWithIndex(3);
        EXPECT_EQ(posts.names, std::vector<std::string>{"LiveStopNotification"});
        EXPECT_EQ(s.app->tabBarController()->selectedIndex(), 3);
    }
}

TEST(TabFrame, AJumpToATabThatDoesNotExistDoesNothing) {
    for (const bool tablet : {false, true}) {
        ShellScene s{{.tablet = tablet}};
        tablet ? s.app->loadIPadTabBar() : s.app->loadIPhoneTabBar();
        const int shown = s.app->tabBarController()->selectedIndex();
        s.app->jumpToTabbarViewControllerWithIndex(shown);
        auto& app = pf::Application::shared();
        app.setStatusBarHidden(true);
        Posts posts;
        const int tabs = static_cast<int>(s.app->tabBarController()->viewControllers().size());
        for (const int index : {-1, tabs, tabs + 3}) s.app->jumpToTabbarViewControllerWithIndex(index);
        EXPECT_TRUE(posts.names.empty()) << tablet;
        EXPECT_TRUE(app.isStatusBarHidden()) << tablet;
        EXPECT_EQ(s.app->tabBarController()->selectedIndex(), shown) << tablet;
    }
}

TEST(TabFrame, PhoneTabBarZonesSwitchTabsAndPostInOrder) {
    struct Case {
        double x;
        int tab;
        std::vector<std::string> posts;
        const char* iscenter;
    };
    const std::vector<Case> cases{
        // The home appearing in the first tab posts the second stop.
        {10, 0, {"issixin", "ischangliao", "LiveStopNotification", "LiveStopNotification"}, "NO"},
        {64, 1, {}, nullptr}, // the bar's own tab
        {200, 3, {"LiveStopNotification", "issixin"}, "YES"},
        // No sixth zone; the "me" tab appearing posts the second stop.
        {319.9, 4, {"issixin", "ischangliao", "LiveStopNotification", "LiveStopNotification"}, "NO"},
    };
    for (const auto& c : cases) {
        ShellScene s;
        s.app->loadIPhoneTabBar();
        s.app->jumpToTabbarViewControllerWithIndex(1);
        auto bar = QBIPhoneTabbar::initWithOriginY(524, 1);
        s.window->addSubview(bar);
        Posts posts;
        s.ui.tapAt({c.x, 540});
        // The outcome of the system-message request a tab may send on loading is no tab post.
        std::erase(posts.names, std::string(kReceiveMessageFailedNotification));
        EXPECT_EQ(posts.names, c.posts) << c.x;
        EXPECT_EQ(s.app->tabBarController()->selectedIndex(), c.tab) << c.x;
        if (c.iscenter) {
            const auto at = std::find(posts.names.begin(), posts.names.end(), "issixin") - posts.names.begin();
            EXPECT_EQ(pf::textAt(posts.infos[static_cast<size_t>(at)], "iscenter"), c.iscenter);
        }
    }
}

TEST(TabFrame, PhoneTabBarIsDrawnByOnePictureOverItsHighlightedZone) {
    struct Case {
        double width, height;
        int index;
        const char* frame;
        const char* highlight;
    };
    for (const Case c :
         {Case{320, 568, 2, "0,524,320,44", "128,0,64,44"}, Case{375, 667, 4, "0,613,375,54", "300,0,75,54"}}) {
        ShellScene s;
        s.setScreen(c.width, c.height);
        auto bar = QBIPhoneTabbar::initWithOriginY(c.height - QBIPhoneTabbar::barHeight(), c.index);
        EXPECT_EQ(rectText(bar->frame()), c.frame);
        EXPECT_EQ(bar->currentIndex(), c.index);
        EXPECT_EQ(bar->backgroundColor(), pf::Color::rgb(209, 47, 34));
        EXPECT_EQ(rectText(bar->highlightView()->frame()), c.highlight);
        EXPECT_EQ(bar->highlightView()->backgroundColor(), pf::Color::rgb(194, 34, 20));
        // The picture on top, and over each zone a clear area naming the title it draws there.
        ASSERT_EQ(bar->subviews().size(), 7u);
        EXPECT_EQ(bar->subviews()[1]->displayImageName(), "tabbar_bg");
        EXPECT_EQ(bar->subviews()[1]->frame(), bar->bounds());
        const double zone = c.width / 5;
        const char* titles[] = {"首页", "直播", "剧场", "互动", "我的"};
        for (size_t i = 0; i < 5; ++i) {
            const auto& title = bar->subviews()[i + 2];
            EXPECT_EQ(title->accessibilityLabel(), titles[i]);
            EXPECT_EQ(title->frame(), pf::Rect(static_cast<double>(i) * zone, 0, zone, QBIPhoneTabbar::barHeight()));
            EXPECT_TRUE(title->backgroundColor().isClear());
            EXPECT_FALSE(title->isUserInteractionEnabled());
        }
    }
}

TEST(TabFrame, SideBarRowsSwitchTabsByHeight) {
    struct Case {
        double y;
        int tab;
    };
    for (const Case c : {Case{131.9, 0}, Case{132, 1}, Case{300, 4}, Case{431.9, 6}, Case{432, 3}, Case{700, 3}}) {
        ShellScene s{{.tablet = true}};
        s.app->loadIPadTabBar();
        s.app->jumpToTabbarViewControllerWithIndex(3);
        s.window->addSubview(CustomIPadTabView::initWithHighlightIndex(2));
        s.ui.tapAt({50, c.y});
        EXPECT_EQ(s.app->tabBarController()->selectedIndex(), c.tab) << c.y;
    }
}

TEST(TabFrame, SideBarLayoutMarksTheRootsRow) {
    ShellScene s{{.tablet = true}};
    for (const int row : {-1, 0, 3}) {
        auto bar = CustomIPadTabView::initWithHighlightIndex(row);
        EXPECT_EQ(rectText(bar->frame()), "0,0,108,768");
        EXPECT_EQ(bar->subviews().front()->displayImageName(), "ipad_tab_bg.jpg");
        // The cover drawn last; over it clear areas naming the titles it draws, row by row.
        const auto& views = bar->subviews();
        ASSERT_GE(views.size(), 8u);
        EXPECT_EQ(views[views.size() - 8]->displayImageName(), "ipad_tab_cover.png");
        const char* titles[] = {"我", "首页", "资讯", "直播", "互动", "剧场", "设置"};
        for (size_t i = 0; i < 7; ++i) {
            const auto& title = views[views.size() - 7 + i];
            EXPECT_EQ(title->accessibilityLabel(), titles[i]);
            EXPECT_EQ(title->frame().y(), i == 0 ? 0.0 : 132 + 50 * static_cast<double>(i - 1));
            EXPECT_TRUE(title->backgroundColor().isClear());
            EXPECT_FALSE(title->isUserInteractionEnabled());
        }
        EXPECT_EQ(rectText(bar->headerImageView()->frame()), "27.5,39.5,53,53");
        EXPECT_EQ(bar->headerImageView()->layer().cornerRadius(), 26.5);
        EXPECT_EQ(rectText(bar->nameLabel()->frame()), "0,92.5,108,39.5");
        EXPECT_EQ(rectText(bar->unreadView()->frame()), "80,295,10,10");
        EXPECT_TRUE(bar->unreadView()->isHidden());
        std::shared_ptr<pf::View> mark;
        for (const auto& v : bar->subviews()) {
            if (v->name() == "selectedRow") mark = v;
        }
        if (row < 0) {
            EXPECT_FALSE(mark);
        } else {
            ASSERT_TRUE(mark);
            EXPECT_EQ(rectText(mark->frame()), rectText({0, 132.0 + 50 * row, 108, 50}));
            EXPECT_EQ(mark->displayImageName(), "ipad_tab_selected.png");
        }
    }
}

TEST(TabFrame, SideBarShowsTheUsersAvatarAndNameAndFollowsTheAccount) {
    tk::FakeServer server;
    server.route("/get.mvc/getTheImage", tk::Reply::bytes(shell_test::pictureBytes(2000, 16), "image/png"));
    ShellScene s{{.tablet = true, .serverHost = server.host()}};
    auto bar = CustomIPadTabView::initWithHighlightIndex(1);
    EXPECT_EQ(bar->nameLabel()->text(), "我");
    EXPECT_EQ(bar->headerImageView()->image()->displayName(), "user_header_default.png");
    EXPECT_EQ(server.requestCount(), 0u);

    shell_test::logIn();
    pf::NotificationCenter::defaultCenter().post("user_login_success");
    EXPECT_EQ(bar->nameLabel()->text(), "小生");
    EXPECT_EQ(bar->headerImageView()->image()->displayName(), "user_header_default.png");
    ASSERT_TRUE(server.waitForRequests(1));
    const auto request = server.lastRequest();
    EXPECT_EQ(request.query, (tk::Pairs{{"fileName", "g123.jpg"}, {"appid", "1217"}, {"width", "150"}}));
    ASSERT_TRUE(s.runUntil([&] { return bar->headerImageView()->image()->size() == pf::Size(16, 16); }));

    pf::Value record = WDUserManager::localUserInfo();
    record["singername"] = "花旦";
    WDUserManager::setLocalUserInfo(record);
    pf::NotificationCenter::defaultCenter().post("user_name_did_changed");
    EXPECT_EQ(bar->nameLabel()->text(), "花旦");

    bar->unreadView()->setHidden(false);
    shell_test::logOut();
    pf::NotificationCenter::defaultCenter().post("user_logout_success");
    EXPECT_EQ(bar->nameLabel()->text(), "我");
    EXPECT_EQ(bar->headerImageView()->image()->displayName(), "user_header_default.png");
    EXPECT_TRUE(bar->unreadView()->isHidden());
}

TEST(TabFrame, TopBarPassesCategoryTapsToItsDelegate) {
    struct Delegate : QBiPadTopBarDelegate {
        void categoryButtonDidClickAtIndex(int index, const std::string& title) override {
            taps.push_back(std::to_string(index) + title);
        }
        std::vector<std::string> taps;
    };
    ShellScene s{{.tablet = true}};
    auto bar = QBiPadTopBar::create();
    EXPECT_EQ(rectText(bar->frame()), "108,20,916,50");
    EXPECT_EQ(bar->backgroundColor(), pf::Color::black());
    EXPECT_FALSE(bar->buttonsView());
    auto delegate = std::make_shared<Delegate>();
    bar->setDelegate(delegate);
    bar->showCategoryWithTitlesArray({"资讯", "视频"});
    ASSERT_TRUE(bar->buttonsView());
    EXPECT_EQ(rectText(bar->buttonsView()->frame()), "520,12,320,28");
    s.screen()->addSubview(bar);
    ASSERT_TRUE(s.ui.tapText("视频"));
    EXPECT_EQ(delegate->taps, std::vector<std::string>{"1视频"});
    bar->changeCurrentSelectedIndex(0);
    EXPECT_EQ(bar->buttonsView()->selectedIndex(), 0);
    EXPECT_EQ(delegate->taps.size(), 1u);
}

// The environment ends while the live tab plays the sample stream or the interaction tab,
// with its refresh timer, is the shown one.
TEST(TabFrame, TheEnvironmentEndsCleanlyWhileTheLiveOrInteractionTabIsShown) {
    struct Case {
        bool tablet;
        int tab;
        bool live;
    };
    for (const Case c : {Case{false, 1, true}, Case{false, 3, false}, Case{true, 3, true}, Case{true, 4, false}}) {
        std::string error;
        auto server = sample::SampleServer::start(sample::SampleServer::defaultFolder(), error);
        ASSERT_TRUE(server) << error;
        ShellScene s{{.tablet = c.tablet, .serverHost = server->host()}};
        pf::MediaDecoder::setEnabled(true);
        c.tablet ? s.app->loadIPadTabBar() : s.app->loadIPhoneTabBar();
        s.app->jumpToTabbarViewControllerWithIndex(c.tab);
        EXPECT_EQ(s.app->tabBarController()->selectedIndex(), c.tab);
        if (c.live) {
            EXPECT_TRUE(s.ui.tapName("playButton")) << c.tablet;
        }
        ASSERT_TRUE(tk::playStreams(s, 1));
    }
}

} // namespace tab_frame_test
