#include "ShellTestSupport.h"

#include "account/QBUserLoginViewController_ipad.h"
#include "content/tablet/QBIPadMainSubViewController.h"
#include "content/tablet/QBNewsIPadViewController.h"
#include "platform/foundation/Files.h"
#include "platform/services/Analytics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBAdManager.h"
#include "shell/QBMainViewController.h"
#include "shell/QBNavigationBaseViewController.h"
#include "shell/QBiPadTopBar.h"

#include <gtest/gtest.h>

namespace home_frame_test {

using shell_test::pictureBytes;
using shell_test::Posts;
using shell_test::rectText;
using shell_test::ShellScene;

// A tablet frame on a system version, shown at the home tab.
struct HomeScene : ShellScene {
    explicit HomeScene(const char* version = "8.0") : ShellScene({.tablet = true, .systemVersion = version}) {
        app->loadIPadTabBar();
    }
    std::shared_ptr<pf::NavigationController> nav(int index) const {
        return std::dynamic_pointer_cast<pf::NavigationController>(app->tabBarController()->viewControllers()[index]);
    }
    std::shared_ptr<QBMainViewController> home() const {
        const auto& stack = nav(1)->viewControllers();
        return stack.size() < 2 ? nullptr : std::dynamic_pointer_cast<QBMainViewController>(stack[1]);
    }
    std::shared_ptr<pf::View> cover(const char* name) const {
        for (const auto& v : home()->view()->subviews()) {
            if (v->name() == name) return v;
        }
        return nullptr;
    }
};

TEST(HomeFrame, FirstArrivalLoadsTheNewsTabBehindACoverAndEndsOnTheHome) {
    HomeScene s;
    Posts posts;
    s.app->jumpToTabbarViewControllerWithIndex(1);
    ASSERT_TRUE(s.home());
    EXPECT_EQ(s.home()->nibName(), "QBMainViewController");
    auto cover = s.cover("launchCover");
    ASSERT_TRUE(cover);
    EXPECT_EQ(rectText(cover->frame()), "0,0,1024,768");
    EXPECT_EQ(cover->displayImageName(), "ipad_launch_3_ipad2.jpg");
    auto news = s.nav(2)->viewControllers().front();
    EXPECT_FALSE(news->isViewLoaded());
    s.advance(0.01);
    EXPECT_EQ(s.app->tabBarController()->selectedIndex(), 1);
    EXPECT_TRUE(news->isViewLoaded());
    EXPECT_TRUE(std::dynamic_pointer_cast<QBNewsIPadViewController>(news));
    EXPECT_FALSE(s.cover("launchCover"));
    EXPECT_EQ(posts.count("LiveStopNotification"), 3u);
    s.advance(5);
    EXPECT_EQ(s.app->tabBarController()->selectedIndex(), 1);
    EXPECT_EQ(pf::Analytics::shared().pageLog(),
              (std::vector<std::string>{"begin lumo_ipad_mainpage_in", "end lumo_ipad_mainpage_out",
                                        "begin lumo_iphone_main_news_in", "end lumo_iphone_main_news_out",
                                        "begin lumo_ipad_mainpage_in"}));
}

TEST(HomeFrame, CoversByWhatIsCachedAndNoneBeforeEight) {
    struct Case {
        const char* version;
        bool ad;
        bool launchImage;
        const char* cover;
        int tabAfter; // where the first arrival ends
    };
    const std::vector<Case> cases{
        {"8.0", true, true, "adCover", 1},
        {"8.0", false, false, "animationCover", 1},
        {"7.1", false, true, nullptr, 1},
        {"7.1", true, true, "adCover", 1},
    };
    for (const auto& c : cases) {
        HomeScene s(c.version);
        if (c.ad) {
            ASSERT_TRUE(pf::Files::writeAtomic(QBAdManager::picturePath(), pictureBytes(20000)));
        }
        if (!c.launchImage) WDUserManager::setShowLaunchImageNo();
        s.app->jumpToTabbarViewControllerWithIndex(1);
        for (const char* name : {"adCover", "launchCover", "animationCover"}) {
            EXPECT_EQ(s.cover(name) != nullptr, c.cover && std::string(name) == c.cover) << name << " " << c.version;
        }
        if (c.cover && std::string(c.cover) == "animationCover") {
            const auto& frame = s.cover("animationCover")->subviews().front();
            EXPECT_EQ(rectText(frame->frame()), "330.5,63,363,517");
            EXPECT_EQ(frame->displayImageName(), "ipad_mivo_112.jpg");
            EXPECT_EQ(s.cover("animationCover")->backgroundColor(), pf::Color::whiteColor());
        }
        if (c.ad) {
            auto ad = std::dynamic_pointer_cast<pf::ImageView>(s.cover("adCover"));
            ASSERT_TRUE(ad);
            EXPECT_TRUE(ad->image());
            EXPECT_EQ(ad->contentMode(), pf::ContentMode::ScaleFit);
            s.advance(0.49);
            EXPECT_EQ(ad->alpha(), 1);
            s.advance(0.6);
            EXPECT_FALSE(s.cover("adCover"));
        }
        s.advance(0.1);
        EXPECT_EQ(s.app->tabBarController()->selectedIndex(), c.tabAfter);
        EXPECT_EQ(s.nav(2)->viewControllers().front()->isViewLoaded(), std::string(c.version) == "8.0");
    }
}

TEST(HomeFrame, HomeLaysOutItsBarsAndBody) {
    HomeScene s("7.1");
    s.app->jumpToTabbarViewControllerWithIndex(1);
    auto home = s.home();
    ASSERT_TRUE(home);
    const auto& views = home->view()->subviews();
    ASSERT_GE(views.size(), 3u);
    auto side = std::dynamic_pointer_cast<CustomIPadTabView>(views[0]);
    ASSERT_TRUE(side);
    bool rowZero = false;
    for (const auto& v : side->subviews()) rowZero = rowZero || (v->name() == "selectedRow" && v->frame().y() == 132);
    EXPECT_TRUE(rowZero);
    EXPECT_TRUE(std::dynamic_pointer_cast<QBiPadTopBar>(views[1]));
    ASSERT_TRUE(home->mainSub());
    EXPECT_EQ(home->mainSub()->nibName(), "QBIPadMainSubViewController");
    EXPECT_EQ(home->mainSub()->mainVC(), home);
    EXPECT_EQ(rectText(home->mainSub()->view()->frame()), "108,70,916,698");
    EXPECT_EQ(views[2], home->mainSub()->view());
}

TEST(HomeFrame, UserTabHoldsTheLoginPageRightOfTheSideBar) {
    HomeScene s;
    s.app->jumpToTabbarViewControllerWithIndex(0);
    auto base = std::dynamic_pointer_cast<QBNavigationBaseViewController>(s.nav(0)->viewControllers().front());
    ASSERT_TRUE(base);
    ASSERT_TRUE(base->nav());
    EXPECT_TRUE(base->nav()->isNavigationBarHidden());
    EXPECT_EQ(base->nav()->view()->frame().x(), 108);
    EXPECT_EQ(base->nav()->view()->frame().width(), 500);
    auto login = std::dynamic_pointer_cast<QBUserLoginViewController_ipad>(base->nav()->viewControllers().front());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->nibName(), "QBUserLoginViewController_ipad");
    EXPECT_EQ(login->navBaseController(), base);
    auto side = std::dynamic_pointer_cast<CustomIPadTabView>(base->view()->subviews().front());
    ASSERT_TRUE(side);
    for (const auto& v : side->subviews()) EXPECT_NE(v->name(), "selectedRow");
}

} // namespace home_frame_test
