#include "ShellTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/ui/ImageView.h"
#include "shell/AdViewController.h"
#include "shell/QBAdManager.h"
#include "shell/QBLaunchViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace guide_test {

using shell_test::LaunchScene;
using shell_test::pictureBytes;
using shell_test::rectText;

// A first launch of the build, carried past the splash to the guide.
struct GuideScene : LaunchScene {
    explicit GuideScene(bool tablet = false, double width = 0, double height = 0, double scale = 2)
        : LaunchScene(tablet) {
        if (width > 0) setScreen(width, height, scale);
    }
    std::shared_ptr<QBLaunchViewController> open() {
        if (!launch()) return nullptr;
        advance(4.1);
        return std::dynamic_pointer_cast<QBLaunchViewController>(root());
    }
    bool left() const { return root() == app->tabBarController(); }
};

TEST(Guide, TwoPagesSideBySideWithTheButtonOnTheSecond) {
    struct Case {
        bool tablet;
        double width, height, scale;
        const char* pages[2];
        const char* button;
        const char* control;
    };
    const std::vector<Case> cases{
        {false, 320, 568, 2, {"launch_1", "launch_2"}, "562,11,66,30", "0,528,320,40"},
        {false, 375, 667, 2, {"launch_1", "launch_2"}, "672,11,66,30", "0,627,375,40"},
        {true,
         1024,
         768,
         2,
         {"ipad_launch_1_ipad3.jpg", "ipad_launch_2_ipad3.jpg"},
         "1496,646,160,100",
         "0,728,1024,40"},
        {true,
         1024,
         768,
         1,
         {"ipad_launch_1_ipad2.jpg", "ipad_launch_2_ipad2.jpg"},
         "1496,646,160,100",
         "0,728,1024,40"},
    };
    for (const auto& c : cases) {
        GuideScene s(c.tablet, c.width, c.height, c.scale);
        auto guide = s.open();
        ASSERT_TRUE(guide) << c.width;
        auto scroll = guide->scrollView();
        EXPECT_EQ(rectText(scroll->frame()), rectText({0, 0, c.width, c.height}));
        EXPECT_EQ(scroll->contentSize().width, 2 * c.width);
        EXPECT_TRUE(scroll->isPagingEnabled());
        EXPECT_FALSE(scroll->bounces());
        EXPECT_FALSE(scroll->showsHorizontalScrollIndicator());
        std::vector<std::string> pages;
        for (const auto& v : scroll->subviews()) {
            if (auto picture = std::dynamic_pointer_cast<pf::ImageView>(v)) {
                pages.push_back(picture->image()->name());
                EXPECT_FALSE(picture->image()->isMissing()) << pages.back();
            }
        }
        EXPECT_EQ(pages, (std::vector<std::string>{c.pages[0], c.pages[1]}));
        EXPECT_EQ(rectText(guide->startButton()->frame()), c.button);
        EXPECT_EQ(guide->startButton()->superview(), scroll.get());
        if (!c.tablet) {
            EXPECT_EQ(guide->startButton()->currentBackgroundImage()->name(), "launch_tiaoguo");
        }
        EXPECT_EQ(rectText(guide->control()->frame()), c.control);
        EXPECT_EQ(guide->control()->numberOfPages(), 2);
        EXPECT_EQ(guide->control()->currentPage(), 0);
    }
}

TEST(Guide, OnlyADragOnFromTheSecondPageLeaves) {
    struct Case {
        bool tablet;
        int fromPage;
        double dragTo; // in page widths
        double velocity;
        bool leaves;
        int page; // where the guide rests when it stays
    };
    const std::vector<Case> cases{
        {false, 1, 1.4, 2, true, 1},    // on, towards the third page
        {false, 1, 1.0, 0, true, 1},    // held at the second page's end
        {false, 1, 0.4, -2, false, 0},  // back to the first page
        {false, 0, 0.4, 2, false, 1},   // on to the second page
        {false, 0, -0.4, -2, false, 0}, // back from the first page
    };
    for (const auto& c : cases) {
        GuideScene s(c.tablet);
        auto guide = s.open();
        ASSERT_TRUE(guide);
        auto& scroll = *guide->scrollView();
        const double width = scroll.bounds().width();
        if (c.fromPage == 1) {
            ASSERT_TRUE(s.ui.swipeToPage(scroll, 1));
        }
        ASSERT_FALSE(s.left());
        ASSERT_TRUE(s.ui.beginDrag(scroll));
        s.ui.dragTo(scroll, {c.dragTo * width, 0});
        s.ui.endDrag(scroll, {c.velocity, 0});
        s.ui.settle(scroll);
        const std::string label = std::string(c.tablet ? "tablet" : "phone") + " from " + std::to_string(c.fromPage) +
                                  " to " + std::to_string(c.dragTo);
        EXPECT_EQ(s.left(), c.leaves) << label;
        if (c.leaves) {
            EXPECT_EQ(s.app->tabBarController()->selectedIndex(), c.tablet ? 1 : 0) << label;
        } else {
            EXPECT_EQ(guide->control()->currentPage(), c.page) << label;
            EXPECT_EQ(guide->endContentOffsetX(), static_cast<float>(c.page * width)) << label;
        }
    }
}

TEST(Guide, TheButtonLeavesForTheAdvertisementOrTheFrame) {
    for (const bool tablet : {false, true}) {
        for (const bool adStored : {false, true}) {
            GuideScene s(tablet);
            if (adStored) {
                ASSERT_TRUE(pf::Files::writeAtomic(QBAdManager::picturePath(), pictureBytes(20000)));
            }
            auto guide = s.open();
            ASSERT_TRUE(guide);
            ASSERT_TRUE(s.ui.swipeToPage(*guide->scrollView(), 1));
            guide.reset();
            ASSERT_TRUE(s.ui.tapName("startButton"));
            if (adStored) {
                EXPECT_TRUE(std::dynamic_pointer_cast<AdViewController>(s.root())) << tablet;
            } else {
                EXPECT_TRUE(s.left()) << tablet;
                EXPECT_EQ(s.app->tabBarController()->selectedIndex(), tablet ? 1 : 0);
            }
        }
    }
}

} // namespace guide_test
