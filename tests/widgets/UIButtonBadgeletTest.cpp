#include "widgets/UIButtonBadgelet.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/UIDriver.h"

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
        // A badge is 25 high and at least as wide: bold 12 text with 8 on either side.
        {false, true, 5, "", "5", {15, 0, 25, 25}, pf::Color::rgb(255, 0, 0), true},
        {false, true, -12, "", "-12", {6, 0, 34, 25}, pf::Color::rgb(255, 0, 0), true},
        {false, false, 0, "满", "满", {12, 0, 28, 25}, pf::Color::rgb(109, 191, 225), false},
        {true, false, 0, "12", "12", {100, 0, 28, 25}, pf::Color::rgb(109, 191, 225), false},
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

TEST(UIButtonBadgelet, ReplacingRemovingAndZero) {
    tk::TestEnvironment t;
    auto window = pf::Window::create();
    window->setRootViewController(pf::ViewController::create());
    window->makeKeyAndVisible();
    tk::UIDriver ui(window);
    auto button = pf::Button::create(pf::ButtonType::Custom, {100, 100, 44, 44});
    int taps = 0;
    button->addAction([&](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
    window->rootViewController()->view()->addSubview(button);

    UIButtonBadgelet::removeBadge(*button); // no badge: nothing
    UIButtonBadgelet::setBadgeWithNumber(*button, 3);
    auto first = UIButtonBadgelet::badge(*button);
    EXPECT_TRUE(ui.findText("3"));
    ui.tapAt({100 + 15 + 12, 100 + 12}); // on the badge: the button takes it
    EXPECT_EQ(taps, 1);

    UIButtonBadgelet::setBadgeWithNumber(*button, 4);
    EXPECT_EQ(first->superview(), nullptr) << "the old badge is replaced";
    EXPECT_FALSE(ui.findText("3"));
    EXPECT_TRUE(ui.findText("4"));
    EXPECT_EQ(button->subviews().back(), UIButtonBadgelet::badge(*button));

    UIButtonBadgelet::removeBadge(*button);
    EXPECT_FALSE(ui.findText("4"));
    EXPECT_TRUE(UIButtonBadgelet::badge(*button)) << "kept until the next setBadge";

    UIButtonBadgelet::setBadgeWithString(*button, "2");
    UIButtonBadgelet::setBadgeWithNumber(*button, 0);
    EXPECT_FALSE(ui.findText("2"));
    EXPECT_FALSE(UIButtonBadgelet::badge(*button));
}

} // namespace
