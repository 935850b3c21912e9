/*
 * Checks the two layouts LoadView builds: a visible band with a small spinning icon beside a grey
 * refreshing title, and a titled band that starts hidden with a larger icon above a centred title.
 * Both tests also check that the spin is one keyed animation, added by start or show and removed
 * by stop or hiden.
 */
#include "widgets/LoadView.h"

#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

namespace load_view_test {

TEST(LoadView, BandLayoutAndSpin) {
    tk::TestEnvironment t;
    auto band = LoadView::initWithFrame({0, 0, 320, 65});
    EXPECT_FALSE(band->isHidden());
    // In the 320-by-65 band the 20-point icon spans x 115 to 135, a 10-point gap follows, and the
    // 80-point title spans x 145 to 225.
    EXPECT_EQ(band->loadImage()->frame(), pf::Rect(115, 25, 20, 20));
    // A corner radius of half the 20-point side makes the icon round; the titled band below does
    // the same with 16 for a 32-point icon.
    EXPECT_EQ(band->loadImage()->layer().cornerRadius(), 10);
    EXPECT_EQ(band->loadImage()->image()->name(), "iconfont-loading");
    EXPECT_EQ(band->titLabel()->frame(), pf::Rect(145, 25, 80, 20));
    EXPECT_EQ(band->titLabel()->text(), "刷新中...");
    EXPECT_EQ(band->titLabel()->textColor(), pf::Color::rgb(169, 169, 169));

    band->startAnimation();
    band->startAnimation(); // replaces, never stacks
    // Starting twice still leaves exactly one animation key, so the second start replaces the
    // first.
    EXPECT_EQ(band->loadImage()->layer().animationKeys(), std::vector<std::string>{"rotationAnimation"});
    // A full minute later the spin is still there, so it does not end on its own within that time.
    t.advance(60); // still spinning
    EXPECT_NE(band->loadImage()->layer().animationForKey("rotationAnimation"), nullptr);
    band->stopAnimation();
    EXPECT_TRUE(band->loadImage()->layer().animationKeys().empty());
}

TEST(LoadView, TitledBandStartsHiddenAndShowsWithItsSpin) {
    tk::TestEnvironment t;
    auto band = LoadView::initWithFrame({0, 0, 320, 50}, "加载中");
    EXPECT_TRUE(band->isHidden());
    EXPECT_EQ(band->loadImage()->frame(), pf::Rect(10, 0, 32, 32));
    EXPECT_EQ(band->loadImage()->layer().cornerRadius(), 16);
    EXPECT_EQ(band->titLabel()->frame(), pf::Rect(0, 30, 320, 20));
    EXPECT_EQ(band->titLabel()->text(), "加载中");
    EXPECT_EQ(band->titLabel()->textAlignment(), pf::TextAlignment::Center);
    band->show();
    EXPECT_FALSE(band->isHidden());
    EXPECT_NE(band->loadImage()->layer().animationForKey("rotationAnimation"), nullptr);
    band->hiden();
    EXPECT_TRUE(band->isHidden());
    EXPECT_TRUE(band->loadImage()->layer().animationKeys().empty());
}

} // namespace load_view_test
