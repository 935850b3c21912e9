/*
 * Checks how the interface orientation follows device turns. The tablet starts in landscape at
 * 1024 × 768. A turn is taken only where the application delegate's mask and the top controller's
 * autorotate flag and mask allow it. The phone returns to portrait once a screen that turned is
 * dismissed, and a raised keyboard is laid out again. Turnable and Delegate expose settable
 * answers for those checks, and OrientationLog records the will/did status-bar notifications with
 * the orientation each carries.
 */
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orientation_test {

namespace O = pf::Orientation;

class Turnable final : public pf::ViewController {
public:
    explicit Turnable(Token token) : pf::ViewController(token) {}
    static std::shared_ptr<Turnable> create() { return std::make_shared<Turnable>(Token{}); }
    bool autorotate = true;
    pf::InterfaceOrientationMask mask = O::MaskAllButUpsideDown;
    bool shouldAutorotate() const override { return autorotate; }
    pf::InterfaceOrientationMask supportedInterfaceOrientations() const override { return mask; }
};

// Answers as the application's delegate does: the tablet in landscape, the phone in portrait
// unless a full-screen video plays.
class Delegate final : public pf::ApplicationDelegate {
public:
    // Zero is the value that the cases use for a delegate giving no answer.
    pf::InterfaceOrientationMask mask = 0;
    pf::InterfaceOrientationMask supportedInterfaceOrientationsForWindow(pf::Application&, pf::Window*) override {
        return mask;
    }
};

// The status-bar notifications, as "will N" / "did N" with the orientation they carry.
struct OrientationLog {
    // Serves as the observer identity for both registrations.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<std::string> events;
    OrientationLog() {
        for (const char* name : {pf::Application::kWillChangeStatusBarOrientationNotification,
                                 pf::Application::kDidChangeStatusBarOrientationNotification}) {
            const std::string tag =
                name == std::string(pf::Application::kWillChangeStatusBarOrientationNotification) ? "will " : "did ";
            // Captures this, so the events land in the log object that registered them.
            pf::NotificationCenter::defaultCenter().addObserver(token, name, [this, tag](const pf::Notification& n) {
                events.push_back(
                    tag + std::to_string(pf::integerAt(n.userInfo, pf::Application::kStatusBarOrientationUserInfoKey)));
            });
        }
    }
};

TEST(Orientation, TheTabletIsLandscapeAndATouchAtItsRightEdgeReachesTheViewThere) {
    EXPECT_EQ(pf::Device::tablet().scale, 2);
    tk::TestScene s{{.tablet = true}};
    EXPECT_EQ(pf::Screen::mainScreen().bounds(), pf::Rect(0, 0, 1024, 768));
    EXPECT_EQ(pf::Application::shared().statusBarOrientation(), O::LandscapeRight);
    EXPECT_EQ(s.window->bounds(), pf::Rect(0, 0, 1024, 768));
    EXPECT_EQ(s.screen()->frame(), pf::Rect(0, 0, 1024, 768));
    auto button = pf::Button::create(pf::ButtonType::Custom, {980, 300, 40, 40});
    s.screen()->addSubview(button);
    int taps = 0;
    button->addAction([&](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
    // The touch at (1000, 320) lies inside the button's 980–1020 by 300–340 frame in landscape
    // coordinates, so one tap is counted.
    s.window->touchUp(s.window->touchDown({1000, 320}), {1000, 320});
    EXPECT_EQ(taps, 1);
}

TEST(Orientation, TurningTheDeviceTurnsTheInterfaceOnlyWhereTheMaskAndTheTopControllerAllow) {
    struct Case {
        const char* what;
        bool tablet;
        pf::InterfaceOrientationMask delegateMask; // 0: the delegate does not answer
        bool autorotate;
        pf::InterfaceOrientationMask controllerMask;
        int turnTo;
        int expected;
        pf::Rect bounds;
    };
    const pf::Rect phone{0, 0, 320, 568}, phoneTurned{0, 0, 568, 320}, tablet{0, 0, 1024, 768};
    // clang-format off
    const Case cases[] = {
        {"allowed", false, O::MaskAll, true, O::MaskAllButUpsideDown, O::LandscapeLeft, O::LandscapeLeft, phoneTurned},
        {"no delegate answer", false, 0, true, O::MaskAllButUpsideDown, O::LandscapeRight, O::LandscapeRight, phoneTurned},
        {"refuses to turn", false, O::MaskAll, false, O::MaskAllButUpsideDown, O::LandscapeLeft, O::Portrait, phone},
        {"controller portrait only", false, O::MaskAll, true, O::MaskPortrait, O::LandscapeLeft, O::Portrait, phone},
        {"application portrait only", false, O::MaskPortrait, true, O::MaskAll, O::LandscapeLeft, O::Portrait, phone},
        {"upside down not allowed", false, O::MaskAll, true, O::MaskAllButUpsideDown, O::PortraitUpsideDown, O::Portrait, phone},
        {"face up", false, O::MaskAll, true, O::MaskAll, 5, O::Portrait, phone},
        {"tablet held upright", true, O::MaskLandscape, true, O::MaskAll, O::Portrait, O::LandscapeRight, tablet},
        {"tablet other landscape", true, O::MaskLandscape, true, O::MaskAll, O::LandscapeLeft, O::LandscapeLeft, tablet},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tk::TestScene s{{.tablet = c.tablet}};
        auto& app = pf::Application::shared();
        auto delegate = std::make_shared<Delegate>();
        delegate->mask = c.delegateMask;
        app.setDelegate(delegate);
        auto top = Turnable::create();
        top->autorotate = c.autorotate;
        top->mask = c.controllerMask;
        // Presented without animation so that it is at once the top controller consulted on the
        // turn.
        s.root()->presentViewController(top, false);
        const int before = app.statusBarOrientation();
        OrientationLog log;

        // In the "no delegate answer" case the turn is taken on the controller's mask alone. In
        // "tablet held upright", a portrait turn against a landscape-only mask keeps
        // LandscapeRight.
        app.setDeviceOrientation(c.turnTo);
        EXPECT_EQ(app.statusBarOrientation(), c.expected);
        EXPECT_EQ(pf::Screen::mainScreen().bounds(), c.bounds);
        EXPECT_EQ(s.window->frame(), c.bounds);
        EXPECT_EQ(top->view()->frame(), c.bounds);
        // No notifications when the orientation is unchanged. Otherwise "will" carries the new
        // orientation and "did" the previous one; for "allowed" that is will LandscapeLeft, did
        // Portrait.
        const std::vector<std::string> posted =
            c.expected == before
                ? std::vector<std::string>{}
                : std::vector<std::string>{"will " + std::to_string(c.expected), "did " + std::to_string(before)};
        EXPECT_EQ(log.events, posted);
    }
}

TEST(Orientation, ThePhoneReturnsToPortraitAfterTheScreenThatTurnedIsDismissed) {
    tk::TestScene s;
    auto& app = pf::Application::shared();
    auto delegate = std::make_shared<Delegate>();
    delegate->mask = O::MaskPortrait;
    app.setDelegate(delegate);

    auto player = Turnable::create();
    // Widened before presenting, so the player can turn once it is on screen.
    delegate->mask = O::MaskAllButUpsideDown; // a video plays full screen
    s.root()->presentViewController(player, true);
    // Waits out the modal animation so that the player is the top controller when the device
    // turns.
    s.advance(pf::ViewController::kModalTransitionDuration);
    app.setDeviceOrientation(O::LandscapeRight);
    ASSERT_EQ(app.statusBarOrientation(), O::LandscapeRight);
    EXPECT_EQ(s.window->bounds(), pf::Rect(0, 0, 568, 320));
    EXPECT_EQ(player->view()->frame(), pf::Rect(0, 0, 568, 320));

    delegate->mask = O::MaskPortrait; // playback ended
    int seenInCompletion = 0;
    // The orientation is kept until the dismissal ends. The completion already sees portrait,
    // while the device itself stays in LandscapeRight.
    player->dismissViewControllerAnimated(true, [&] { seenInCompletion = app.statusBarOrientation(); });
    EXPECT_EQ(app.statusBarOrientation(), O::LandscapeRight);
    s.advance(pf::ViewController::kModalTransitionDuration);
    EXPECT_EQ(seenInCompletion, O::Portrait);
    EXPECT_EQ(app.statusBarOrientation(), O::Portrait);
    EXPECT_EQ(app.deviceOrientation(), O::LandscapeRight);
    EXPECT_EQ(pf::Screen::mainScreen().bounds(), pf::Rect(0, 0, 320, 568));
    EXPECT_EQ(s.window->bounds(), pf::Rect(0, 0, 320, 568));
    EXPECT_EQ(s.screen()->frame(), pf::Rect(0, 0, 320, 568));
    EXPECT_EQ(s.screen()->window(), s.window.get());
}

TEST(Orientation, AKeyboardThatIsUpTurnsWithTheScreen) {
    tk::TestScene s;
    auto field = pf::TextField::create({10, 10, 200, 30});
    s.screen()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    auto& keyboard = pf::Keyboard::shared();
    // The keyboard is 216 high at the bottom of the 568 portrait height: 568 − 216 = 352.
    ASSERT_EQ(keyboard.frame(), pf::Rect(0, 352, 320, 216));
    std::vector<pf::Rect> ends;
    auto token = std::make_shared<int>(0);
    pf::NotificationCenter::defaultCenter().addObserver(
        token, pf::Keyboard::kWillChangeFrameNotification, [&](const pf::Notification& n) {
            ends.push_back(pf::Keyboard::rectFromValue(pf::member(n.userInfo, pf::Keyboard::kFrameEndUserInfoKey)));
        });
    pf::Application::shared().setDeviceOrientation(O::LandscapeLeft);
    // In landscape it spans 568 wide at 320 − 216 = 104. Exactly one will-change-frame
    // notification is posted, and it carries that end frame.
    EXPECT_EQ(keyboard.frame(), pf::Rect(0, 104, 568, 216));
    EXPECT_EQ(ends, std::vector<pf::Rect>{keyboard.frame()});
    EXPECT_TRUE(keyboard.isVisible());
}

} // namespace orientation_test
