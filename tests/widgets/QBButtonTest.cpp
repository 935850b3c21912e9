#include "widgets/QBButton.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/UIDriver.h"

#include <gtest/gtest.h>

namespace qb_button_test {

TEST(QBButton, NeverShowsAHighlightedState) {
    tk::TestEnvironment t;
    auto window = pf::Window::create();
    window->setRootViewController(pf::ViewController::create());
    window->makeKeyAndVisible();
    tk::UIDriver ui(window);
    auto button = QBButton::create(pf::ButtonType::Custom, {10, 10, 100, 40});
    button->setTitle("评论");
    button->setTitle("按下", pf::ControlState::Highlighted);
    int taps = 0;
    button->addAction([&](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
    window->rootViewController()->view()->addSubview(button);

    ui.touchDown({60, 30});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->currentTitle(), "评论");
    ui.touchUp({60, 30});
    EXPECT_EQ(taps, 1);
}

} // namespace
