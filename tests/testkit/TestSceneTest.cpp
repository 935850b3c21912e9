/*
 * Checks the scene that the other tests build on. For each device setting, the scene must make a
 * window of that device's size the key window and show a plain root page that fills it. Its
 * driver's taps must also reach controls placed on that page.
 */
#include "testkit/TestScene.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

namespace test_scene_test {

TEST(TestScene, EachDeviceGetsAKeyWindowWithAShownPlainPage) {
    struct Case {
        bool tablet;
        pf::Rect window;
    };
    // The phone case expects a 320 by 568 window and the tablet case a 1024 by 768 one; the
    // scene's tablet flag must also switch pf::isPad.
    for (const Case& c : {Case{false, {0, 0, 320, 568}}, Case{true, {0, 0, 1024, 768}}}) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        tk::TestScene s{{.tablet = c.tablet}};
        EXPECT_EQ(pf::isPad(), c.tablet);
        EXPECT_EQ(s.window->frame(), c.window);
        EXPECT_EQ(pf::Application::shared().keyWindow(), s.window);
        EXPECT_EQ(s.root()->appearanceState(), pf::AppearanceState::Appeared);
        EXPECT_EQ(s.screen()->frame(), c.window);
        EXPECT_EQ(s.screen()->superview(), s.window.get());
    }
}

TEST(TestScene, ItsDriverTouchesWhatIsPutOnTheScreen) {
    tk::TestScene s;
    auto button = pf::Button::create(pf::ButtonType::Custom, {10, 10, 100, 40});
    int taps = 0;
    button->addAction([&](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
    s.screen()->addSubview(button);
    EXPECT_TRUE(s.ui.tap(button));
    EXPECT_EQ(taps, 1);
}

} // namespace test_scene_test
