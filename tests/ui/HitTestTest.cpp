/*
 * Checks which view a window point reaches, and whether a button inside a panel gets its
 * TouchUpInside, by sending touches straight to the window. The first test changes one property of
 * the button per case and expects hit testing and the tap to agree; the second puts a full-window
 * view on top of a button and then removes it.
 */
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace hit_test_test {

struct Case {
    const char* what;
    std::function<void(pf::View&)> change;
    bool reachesButton;
};

// Alpha 0.005 is passed over by hit testing while 0.01 is not. A frame at x 400 lies beyond the
// panel's 320-point width, so the button cannot be reached even though it is still in the panel.
TEST(HitTest, SkipsHiddenFadedNonInteractiveAndOutsideViews) {
    // clang-format off
    const std::vector<Case> cases{
        {"plain", [](pf::View&) {}, true},
        {"hidden", [](pf::View& v) { v.setHidden(true); }, false},
        {"alpha 0.005", [](pf::View& v) { v.setAlpha(0.005); }, false},
        {"alpha 0.01", [](pf::View& v) { v.setAlpha(0.01); }, true},
        {"interaction off", [](pf::View& v) { v.setUserInteractionEnabled(false); }, false},
        {"moved outside its superview's bounds", [](pf::View& v) { v.setFrame({400, 10, 50, 30}); }, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tk::TestScene s;
        // The panel sits at y 100 and the button at (10,10) inside it, so the button's centre
        // (25,15) is window point (35,125).
        auto panel = pf::View::create({0, 100, 320, 100});
        s.window->addSubview(panel);
        auto button = pf::Button::create(pf::ButtonType::Custom, {10, 10, 50, 30});
        panel->addSubview(button);
        int taps = 0;
        button->addAction([&](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
        c.change(*button);
        pf::Point p = button->convertPoint({25, 15}, nullptr);
        pf::View* hit = s.window->viewAtPoint(p);
        EXPECT_EQ(hit == button.get(), c.reachesButton);
        auto touch = s.window->touchDown(p);
        s.window->touchUp(touch, p);
        EXPECT_EQ(taps, c.reachesButton ? 1 : 0);
    }
}

TEST(HitTest, CoveringViewSwallowsTheTap) {
    tk::TestScene s;
    auto button = pf::Button::create(pf::ButtonType::Custom, {10, 10, 100, 40});
    s.window->addSubview(button);
    int taps = 0;
    button->addAction([&](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
    // Added last, so it lies above the button and covers every point of the window.
    auto cover = pf::View::create(s.window->bounds());
    s.window->addSubview(cover);
    auto touch = s.window->touchDown({50, 30});
    s.window->touchUp(touch, {50, 30});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(s.window->viewAtPoint({50, 30}), cover.get());
    cover->removeFromSuperview();
    touch = s.window->touchDown({50, 30});
    s.window->touchUp(touch, {50, 30});
    EXPECT_EQ(taps, 1);
}

} // namespace hit_test_test
