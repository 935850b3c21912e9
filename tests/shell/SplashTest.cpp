#include "ShellTestSupport.h"

#include "data/WDUserManager.h"
#include "platform/foundation/Files.h"
#include "platform/net/HttpEngine.h"
#include "shell/AdViewController.h"
#include "shell/AnimationViewController.h"
#include "shell/QBAdManager.h"
#include "shell/QBLaunchViewController.h"
#include "testkit/FakeServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace splash_test {

using shell_test::LaunchScene;
using shell_test::pictureBytes;

struct Served {
    tk::FakeServer server;
};

struct SplashScene : Served, LaunchScene {
    explicit SplashScene(bool tablet = false) : LaunchScene(tablet, server.host()) {}
    size_t adRequests() const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == "/mivost/advertisement" ? 1 : 0;
        return n;
    }
    // Lets every request under way end, without moving the clock, so the log is complete.
    bool networkSettled() {
        return runUntil([] { return pf::HttpEngine::current()->runningCount() == 0; });
    }
    std::shared_ptr<AnimationViewController> splash() const {
        return std::dynamic_pointer_cast<AnimationViewController>(root());
    }
};

TEST(Splash, PictureFrameKeepsTheDesignProportionCentred) {
    struct Case {
        bool tablet;
        double width, height, scale;
        double x, frameWidth;
    };
    const std::vector<Case> cases{
        {false, 320, 480, 2, 0, 320},
        {false, 320, 568, 2, -27.83, 375.66},
        {false, 375, 667, 2, -33.07, 441.14},
        // A 320 x 480 screen of 320 x 480 pixels is not the 640 x 960 mode.
        {false, 320, 480, 1, 1.27, 317.46},
        {true, 1024, 768, 2, 0, 1024},
    };
    for (const auto& c : cases) {
        SplashScene s(c.tablet);
        s.setScreen(c.width, c.height, c.scale);
        ASSERT_TRUE(s.launch());
        auto splash = s.splash();
        ASSERT_TRUE(splash);
        const pf::Rect frame = splash->campView()->frame();
        EXPECT_NEAR(frame.x(), c.x, 0.01) << c.width << "x" << c.height << "@" << c.scale;
        EXPECT_NEAR(frame.width(), c.frameWidth, 0.01) << c.width << "x" << c.height << "@" << c.scale;
        EXPECT_EQ(frame.y(), 0);
        EXPECT_EQ(frame.height(), c.height);
    }
}

TEST(Splash, PlaysOnceThenHandsOverAndAsksForTheAdvertisementASecondLater) {
    enum class Seen { Never, ThisBuild, OtherBuild };
    enum class Next { Guide, Advertisement, Frame };
    struct Case {
        bool tablet;
        Seen seen;
        bool adStored;
        Next next;
    };
    const std::vector<Case> cases{
        {false, Seen::Never, false, Next::Guide},           {false, Seen::Never, true, Next::Guide},
        {false, Seen::OtherBuild, false, Next::Guide},      {false, Seen::ThisBuild, true, Next::Advertisement},
        {true, Seen::ThisBuild, true, Next::Advertisement}, {true, Seen::ThisBuild, false, Next::Frame},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.tablet ? "tablet" : "phone") + " seen " +
                                  std::to_string(static_cast<int>(c.seen)) + (c.adStored ? " ad" : "");
        SplashScene s(c.tablet);
        auto& config = s.env().mutableConfig();
        if (c.seen == Seen::OtherBuild) config["app"]["version"] = "7";
        if (c.seen != Seen::Never) (void)WDUserManager::hasShowLaunch(); // records the build
        config["app"]["version"] = "12";
        if (c.adStored) {
            ASSERT_TRUE(pf::Files::writeAtomic(QBAdManager::picturePath(), pictureBytes(20000)));
        }
        ASSERT_TRUE(s.launch());

        // The window is visible, so the splash has appeared: the cover is gone, the frames play.
        auto splash = s.splash();
        ASSERT_TRUE(splash) << label;
        auto camp = splash->campView();
        EXPECT_EQ(camp->superview(), splash->view().get()) << label;
        EXPECT_FALSE(s.ui.findName("coverView")) << label;
        EXPECT_TRUE(splash->isStart());
        EXPECT_EQ(camp->animationImages().size(), 60u) << label;
        EXPECT_EQ(camp->animationImages().front()->name(), c.tablet ? "ipad_mivo__00000.jpg" : "mivo__00000.jpg");
        EXPECT_EQ(camp->animationImages().back()->name(), c.tablet ? "ipad_mivo__00059.jpg" : "mivo__00059.jpg");
        EXPECT_EQ(camp->image()->name(), camp->animationImages().back()->name());
        EXPECT_DOUBLE_EQ(camp->animationDuration(), 3.0);
        EXPECT_EQ(camp->animationRepeatCount(), 1);

        s.advance(2.9);
        EXPECT_TRUE(camp->isAnimating()) << label;
        s.advance(0.2);
        EXPECT_FALSE(camp->isAnimating()) << label;
        EXPECT_FALSE(splash->timer()->isValid()) << label;
        s.advance(0.8);
        EXPECT_EQ(s.root(), splash) << label;
        s.advance(0.2);
        splash.reset();
        switch (c.next) {
        case Next::Guide: EXPECT_TRUE(std::dynamic_pointer_cast<QBLaunchViewController>(s.root())) << label; break;
        case Next::Advertisement: EXPECT_TRUE(std::dynamic_pointer_cast<AdViewController>(s.root())) << label; break;
        case Next::Frame:
            EXPECT_EQ(s.root(), s.app->tabBarController()) << label;
            EXPECT_EQ(s.app->tabBarController()->selectedIndex(), c.tablet ? 1 : 0) << label;
            EXPECT_FALSE(pf::Application::shared().isStatusBarHidden()) << label;
            break;
        }
        ASSERT_TRUE(s.networkSettled());
        EXPECT_EQ(s.adRequests(), 0u) << label;
        s.advance(0.85);
        ASSERT_TRUE(s.networkSettled());
        EXPECT_EQ(s.adRequests(), 0u) << label;
        s.advance(0.15);
        EXPECT_TRUE(s.runUntil([&] { return s.adRequests() == 1; })) << label;
    }
}

TEST(Splash, ChecksTheFramesOnceADrawnFrameNotEveryMillisecond) {
    for (const bool tablet : {false, true}) {
        SplashScene s(tablet);
        ASSERT_TRUE(s.launch());
        auto& loop = s.env().runLoop();
        const size_t before = loop.timerFirings();
        s.advance(3.0 + 1.0 / 60); // the animation and the check that finds it over
        const size_t fired = loop.timerFirings() - before;
        ASSERT_TRUE(s.splash());
        EXPECT_FALSE(s.splash()->timer()->isValid()) << tablet;
        // The check runs once a frame, 60 times a second, with whatever else the loop fires.
        EXPECT_GE(fired, 175u) << tablet;
        EXPECT_LE(fired, 200u) << tablet;
    }
}

TEST(Splash, TheStillFrameShowsUntilTheViewAppears) {
    SplashScene s;
    auto splash = AnimationViewController::initWithNibName("AnimationViewController");
    splash->view(); // loaded, not on screen
    ASSERT_EQ(splash->view()->subviews().size(), 1u);
    auto still = std::dynamic_pointer_cast<pf::ImageView>(splash->view()->subviews().front());
    ASSERT_TRUE(still);
    EXPECT_EQ(still->image()->name(), "mivo__00000.jpg");
    EXPECT_FALSE(still->image()->isMissing());
    EXPECT_FALSE(splash->isStart());
    EXPECT_FALSE(splash->timer());
    EXPECT_FALSE(splash->campView()->superview());
}

} // namespace splash_test
