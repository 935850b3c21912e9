#include "widgets/QBButton.h"

#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace qb_button_test {

TEST(QBButton, NeverShowsAHighlightedState) {
    tk::TestScene s;
    auto button = QBButton::create(pf::ButtonType::Custom, {10, 10, 100, 40});
    button->setTitle("评论");
    button->setTitle("按下", pf::ControlState::Highlighted);
    int taps = 0;
    button->addAction([&](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
    s.screen()->addSubview(button);

    s.ui.touchDown({60, 30});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->currentTitle(), "评论");
    s.ui.touchUp({60, 30});
    EXPECT_EQ(taps, 1);
}

} // namespace qb_button_test
