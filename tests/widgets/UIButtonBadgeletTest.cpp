#include "widgets/UIButtonBadgelet.h"

#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace ui_button_badgelet_test {

TEST(UIButtonBadgelet, NumbersAndTextsAtTheUpperRightCorner) {
    struct Case {
        bool tablet;
        bool number;
        long long value;
        std::string text;
        std::string shown;
        pf::Rect frame;
        pf::Color fill;
        bool shining;
    };
    const Case cases[] = {
        // A badge is 25 high and at least as wide: bold 12 text (at its own advances) with 8 on
        // either side.
        {false, true, 5, "", "5", {15, 0, 25, 25}, pf::Color::rgb(255, 0, 0), true},
        {false, true, -12, "", "-12", {5.419921875, 0, 34.580078125, 25}, pf::Color::rgb(255, 0, 0), true},
        {false, false, 0, "满", "满", {12, 0, 28, 25}, pf::Color::rgb(109, 191, 225), false},
        {true, false, 0, "12", "12", {97.78125, 0, 30.21875, 25}, pf::Color::rgb(109, 191, 225), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        tk::TestEnvironment t(tk::serving("", c.tablet));
        auto button = pf::Button::create(pf::ButtonType::Custom, {0, 0, 44, 44});
        button->setClipsToBounds(true);
        if (c.number) {
            UIButtonBadgelet::setBadgeWithNumber(*button, c.value);
        } else {
            UIButtonBadgelet::setBadgeWithString(*button, c.text);
        }
        auto badge = UIButtonBadgelet::badge(*button);
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->superview(), button.get());
        EXPECT_EQ(badge->text(), c.shown);
        EXPECT_EQ(badge->frame(), c.frame);
        EXPECT_EQ(badge->textColor(), pf::Color::whiteColor());
        EXPECT_EQ(badge->insetColor(), c.fill);
        EXPECT_TRUE(badge->hasFrame());
        EXPECT_EQ(badge->frameColor(), pf::Color::whiteColor());
        EXPECT_EQ(badge->scale(), 1);
        EXPECT_EQ(badge->isShining(), c.shining);
        EXPECT_FALSE(badge->isUserInteractionEnabled());
        EXPECT_FALSE(button->clipsToBounds());
    }
}

// A button on a phone page, counting its taps.
struct ButtonScene : tk::TestScene {
    ButtonScene() {
        button->addAction([this](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
        screen()->addSubview(button);
    }
    std::shared_ptr<pf::Button> button = pf::Button::create(pf::ButtonType::Custom, {100, 100, 44, 44});
    int taps = 0;
};

TEST(UIButtonBadgelet, RemovingWithoutABadgeDoesNothing) {
    ButtonScene s;
    const auto before = s.button->subviews();
    UIButtonBadgelet::removeBadge(*s.button);
    EXPECT_EQ(s.button->subviews(), before);
    EXPECT_FALSE(UIButtonBadgelet::badge(*s.button));
}

TEST(UIButtonBadgelet, ATapOnTheBadgeReachesTheButton) {
    ButtonScene s;
    UIButtonBadgelet::setBadgeWithNumber(*s.button, 3);
    EXPECT_TRUE(s.ui.findText("3"));
    s.ui.tapAt({100 + 15 + 12, 100 + 12});
    EXPECT_EQ(s.taps, 1);
}

TEST(UIButtonBadgelet, ANewBadgeReplacesTheOld) {
    ButtonScene s;
    UIButtonBadgelet::setBadgeWithNumber(*s.button, 3);
    auto first = UIButtonBadgelet::badge(*s.button);
    UIButtonBadgelet::setBadgeWithNumber(*s.button, 4);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_FALSE(s.ui.findText("3"));
    EXPECT_TRUE(s.ui.findText("4"));
    EXPECT_EQ(s.button->subviews().back(), UIButtonBadgelet::badge(*s.button));
}

TEST(UIButtonBadgelet, RemovingHidesTheBadgeButKeepsItUntilTheNextSet) {
    ButtonScene s;
    UIButtonBadgelet::setBadgeWithNumber(*s.button, 4);
    UIButtonBadgelet::removeBadge(*s.button);
    EXPECT_FALSE(s.ui.findText("4"));
    EXPECT_TRUE(UIButtonBadgelet::badge(*s.button));
}

TEST(UIButtonBadgelet, ZeroTakesTheBadgeAway) {
    ButtonScene s;
    UIButtonBadgelet::setBadgeWithString(*s.button, "2");
    UIButtonBadgelet::setBadgeWithNumber(*s.button, 0);
    EXPECT_FALSE(s.ui.findText("2"));
    EXPECT_FALSE(UIButtonBadgelet::badge(*s.button));
}

} // namespace ui_button_badgelet_test
