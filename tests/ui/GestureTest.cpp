/*
 * Drives gesture recognizers on a TouchLog view with synthetic touches, and checks through a
 * shared log which recognizer fires, in which state and at which point in its view. Each test
 * builds a Fixture, whose view sits at (20,100) in the window, so the logged location is the
 * window point minus (20,100). attach installs a recognizer whose action appends "name state
 * location" to the log. The scene's ui helper sends taps, presses, pans and swipes, and advance
 * moves the scene clock so timed recognizers can succeed or fail. The view's own touch record
 * shows whether a recognizer cancelled the touches the view would otherwise have had.
 */
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace gesture_test {

// A view that writes down the touches it receives.
class TouchLog final : public pf::View {
public:
    using pf::View::View;
    // Builds through make_shared with the Token{} argument that the inherited View constructors
    // take.
    static std::shared_ptr<TouchLog> create(const pf::Rect& frame) {
        return std::make_shared<TouchLog>(Token{}, frame);
    }
    std::vector<std::string> touches;
    void touchesBegan(const pf::TouchSet&, const pf::Event*) override { touches.push_back("began"); }
    void touchesMoved(const pf::TouchSet&, const pf::Event*) override { touches.push_back("moved"); }
    // Only the ended entry records a location, in this view's coordinates, so tests can check
    // where an uncancelled touch was lifted.
    void touchesEnded(const pf::TouchSet& t, const pf::Event*) override {
        auto p = t.anyObject().locationInView(this);
        touches.push_back("ended " + pf::describe(p));
    }
    void touchesCancelled(const pf::TouchSet&, const pf::Event*) override { touches.push_back("cancelled"); }
};

// Each flag is the answer its delegate method gives; the tests flip them between taps to see each
// decision take effect.
struct Delegate final : pf::GestureRecognizerDelegate {
    bool begin = true;
    bool receive = true;
    bool together = false;
    bool gestureRecognizerShouldBegin(pf::GestureRecognizer&) override { return begin; }
    bool gestureRecognizerShouldReceiveTouch(pf::GestureRecognizer&, const pf::Touch&) override { return receive; }
    bool gestureRecognizerShouldRecognizeSimultaneously(pf::GestureRecognizer&, pf::GestureRecognizer&) override {
        return together;
    }
};

struct Fixture : tk::TestScene {
    // Frame (20,100,200,200): the view's centre is window point (120,200), which is local point
    // (100,100).
    std::shared_ptr<TouchLog> view = TouchLog::create(pf::Rect(20, 100, 200, 200));
    Fixture() { window->addSubview(view); }
};

// The action captures the log by reference, so the log must outlive any firing;
// locationInView(g.view()) reports the point in the attached view's own coordinates.
template <class R>
std::shared_ptr<R> attach(pf::View& v, std::vector<std::string>& log, const std::string& name) {
    auto r = R::create();
    r->addAction([&log, name](pf::GestureRecognizer& g) {
        log.push_back(name + " " + pf::gestureStateName(g.state()) + " " + pf::describe(g.locationInView(g.view())));
    });
    v.addGestureRecognizer(r);
    return r;
}

TEST(Gesture, TapCancelsTheViewsTouchUnlessToldNot) {
    Fixture f;
    std::vector<std::string> log;
    auto tap = attach<pf::TapGestureRecognizer>(*f.view, log, "tap");
    // A tap at the view's centre: the recognizer ends at local (100,100), and the view's touch is
    // cancelled rather than ended.
    f.ui.tap(*f.view);
    EXPECT_EQ(log, std::vector<std::string>{"tap ended (100,100)"});
    EXPECT_EQ(f.view->touches, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tap->state(), pf::GestureState::Possible) << "ready for the next tap";
    // With cancelling off, the view receives its touch end and the recognizer still fires, which
    // makes two log entries.
    tap->setCancelsTouchesInView(false);
    f.view->touches.clear();
    f.ui.tap(*f.view);
    EXPECT_EQ(f.view->touches, (std::vector<std::string>{"began", "ended (100,100)"}));
    EXPECT_EQ(log.size(), 2u);
}

TEST(Gesture, SingleTapWaitsForTheDoubleTapToFail) {
    Fixture f;
    std::vector<std::string> log;
    auto single = attach<pf::TapGestureRecognizer>(*f.view, log, "single");
    auto twice = attach<pf::TapGestureRecognizer>(*f.view, log, "double");
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(twice);
    // After one tap neither recognizer may fire, because the single tap must wait while the double
    // tap could still see a second tap.
    f.ui.tap(*f.view);
    EXPECT_TRUE(log.empty());
    // The double tap gives up between 0.34 and 0.36 seconds after the tap, and only then may the
    // single tap end.
    f.advance(0.34);
    EXPECT_TRUE(log.empty());
    f.advance(0.02);
    EXPECT_EQ(log, std::vector<std::string>{"single ended (100,100)"});
    log.clear();
    // A second tap 0.2 seconds later completes the double tap, which fails the single tap, so only
    // "double" is logged even after a full second.
    f.ui.tap(*f.view);
    f.advance(0.2);
    f.ui.tap(*f.view);
    f.advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"double ended (100,100)"});
}

TEST(Gesture, LongPressBeginsAfterItsMinimumDuration) {
    Fixture f;
    std::vector<std::string> log;
    auto press = attach<pf::LongPressGestureRecognizer>(*f.view, log, "press");
    press->setMinimumPressDuration(1.0);
    // A 0.9-second press is shorter than the 1.0 minimum, so nothing begins.
    f.ui.longPress(*f.view, 0.9);
    EXPECT_TRUE(log.empty());
    // Window (120,200) is local (100,100). The press begins when the clock reaches 1.0 and reports
    // each move, here (125,205) as local (105,105).
    f.ui.touchDown({120, 200});
    f.advance(1.0);
    f.ui.touchMove({125, 205});
    f.ui.touchUp({125, 205});
    EXPECT_EQ(log,
              (std::vector<std::string>{"press began (100,100)", "press changed (105,105)", "press ended (105,105)"}));
}

TEST(Gesture, PanReportsStatesTranslationAndVelocity) {
    Fixture f;
    std::vector<std::string> log;
    auto pan = attach<pf::PanGestureRecognizer>(*f.view, log, "pan");
    std::vector<double> translations;
    // Runs as a second action after the logging one and records the distance from where the touch
    // started.
    pan->addAction([&](pf::GestureRecognizer&) { translations.push_back(pan->translationInView(f.view.get()).x); });
    // Four steps of 25 points from x 30 to 130 give window x 55, 80, 105, 130, which are local 35,
    // 60, 85, 110 at local y 150-100=50. The pan begins on the first move, so translations are 25,
    // 50, 75, 100, and the end repeats 100.
    f.ui.pan({30, 150}, {130, 150}, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"pan began (35,50)", "pan changed (60,50)", "pan changed (85,50)",
                                             "pan changed (110,50)", "pan ended (110,50)"}));
    EXPECT_EQ(translations, (std::vector<double>{25, 50, 75, 100, 100}));
    EXPECT_EQ(f.view->touches, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(pan->velocityInView(nullptr).x, 0) << "reset after the gesture";
}

TEST(Gesture, APanLiftedAfterARestHasNoSpeedLeft) {
    struct Case {
        double rest;
        bool keepsSpeed;
    };
    // Two 30-point moves 16 ms apart give a rightward speed. Lifting after a rest of 0.05 s still
    // keeps some speed, while a rest of 0.5 s or more leaves none.
    for (const Case c : {Case{0.0, true}, Case{0.05, true}, Case{0.5, false}, Case{3.0, false}}) {
        Fixture f;
        std::vector<std::string> log;
        auto pan = attach<pf::PanGestureRecognizer>(*f.view, log, "pan");
        // -1 stays only if the Ended action never ran.
        double speed = -1;
        pan->addAction([&](pf::GestureRecognizer& g) {
            if (g.state() == pf::GestureState::Ended) speed = pan->velocityInView(nullptr).x;
        });
        f.ui.touchDown({30, 150});
        f.advance(0.016);
        f.ui.touchMove({60, 150});
        f.advance(0.016);
        f.ui.touchMove({90, 150});
        f.advance(c.rest);
        f.ui.touchUp({90, 150});
        EXPECT_EQ(speed > 0, c.keepsSpeed) << "rest " << c.rest << ", speed " << speed;
    }
}

TEST(Gesture, ACancelledTouchCancelsABegunGestureAndFailsOneNotYetBegun) {
    struct Case {
        const char* kind;
        bool moved;
        std::vector<std::string> log;
    };
    // A pan that was only touched down, or a press before its 1.0 s, has not begun, so the cancel
    // fails it with nothing logged; once begun, it logs cancelled at the last location.
    const std::vector<Case> cases = {
        {"pan", false, {}},
        {"pan", true, {"pan began (105,105)", "pan cancelled (105,105)"}},
        {"press", false, {}},
        {"press", true, {"press began (100,100)", "press changed (105,105)", "press cancelled (105,105)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.moved ? " begun" : " not begun"));
        Fixture f;
        std::vector<std::string> log;
        if (std::string(c.kind) == "pan") {
            attach<pf::PanGestureRecognizer>(*f.view, log, "pan");
        } else {
            attach<pf::LongPressGestureRecognizer>(*f.view, log, "press")->setMinimumPressDuration(1.0);
        }
        f.ui.touchDown({120, 200});
        if (c.moved) {
            // The press must reach its 1.0-second minimum to begin, so the clock is advanced
            // before the move.
            if (std::string(c.kind) == "press") f.advance(1.0);
            f.ui.touchMove({125, 205});
        }
        f.ui.touchCancel();
        // Whatever the sequence ended in, the long press's timer no longer fires.
        f.advance(2.0);
        EXPECT_EQ(log, c.log);
    }
}

TEST(Gesture, DelegateDecidesBeginningReceivingAndRecognisingTogether) {
    Fixture f;
    // Inner frame (50,50,50,50) inside the view: its centre is (25,25) to inner and (75,75) to the
    // outer view.
    auto inner = TouchLog::create(pf::Rect(50, 50, 50, 50));
    f.view->addSubview(inner);
    std::vector<std::string> log;
    auto outerTap = attach<pf::TapGestureRecognizer>(*f.view, log, "outer");
    auto innerTap = attach<pf::TapGestureRecognizer>(*inner, log, "inner");
    auto d = std::make_shared<Delegate>();
    innerTap->setDelegate(d);

    // Without simultaneous recognition the inner tap wins and the outer one fails.
    f.ui.tap(*inner);
    EXPECT_EQ(log, std::vector<std::string>{"inner ended (25,25)"}) << "the first recognised fails the other";
    log.clear();
    d->together = true;
    f.ui.tap(*inner);
    EXPECT_EQ(log, (std::vector<std::string>{"inner ended (25,25)", "outer ended (75,75)"}));
    log.clear();
    d->together = false;
    // If the delegate refuses to begin, or later refuses the touch, the inner tap cannot win, so
    // the outer one fires.
    d->begin = false;
    f.ui.tap(*inner);
    EXPECT_EQ(log, std::vector<std::string>{"outer ended (75,75)"});
    log.clear();
    d->begin = true;
    d->receive = false;
    f.ui.tap(*inner);
    EXPECT_EQ(log, std::vector<std::string>{"outer ended (75,75)"});
    log.clear();
    // With the inner tap still refusing touches and the outer one disabled, no recognizer takes
    // the touch.
    outerTap->setEnabled(false);
    f.ui.tap(*inner);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(inner->touches.back(), "ended (25,25)") << "nothing recognised: the view gets its touch";
}

TEST(Gesture, ButtonKeepsItsTapUnderATapRecogniser) {
    Fixture f;
    std::vector<std::string> log;
    attach<pf::TapGestureRecognizer>(*f.view, log, "tap");
    // The 40x40 button at the view's corner is a subview; its TouchUpInside fires while the view's
    // tap recognizer stays silent.
    auto button = pf::Button::create(pf::ButtonType::Custom, {0, 0, 40, 40});
    f.view->addSubview(button);
    int clicks = 0;
    button->addAction([&](pf::Control&) { ++clicks; }, pf::ControlEvent::TouchUpInside);
    f.ui.tap(*button);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty());
}

TEST(Gesture, SwipeAndFiringByHand) {
    Fixture f;
    std::vector<std::string> log;
    auto swipe = attach<pf::SwipeGestureRecognizer>(*f.view, log, "swipe");
    swipe->setDirection(pf::SwipeDirection::Left);
    // A 40-point move left is too short. A 60-point move left (with 10 down) is enough; it ends at
    // window (140,210), which is local (120,110).
    f.ui.swipe({200, 200}, {160, 200});
    EXPECT_TRUE(log.empty()) << "40 points are not enough";
    f.ui.swipe({200, 200}, {140, 210});
    EXPECT_EQ(log, std::vector<std::string>{"swipe ended (120,110)"});
    log.clear();
    // fire runs the recognizer's action directly at a window point: (30,110) is local (10,10).
    f.ui.fire(*swipe, pf::GestureState::Ended, {30, 110});
    EXPECT_EQ(log, std::vector<std::string>{"swipe ended (10,10)"});
}

} // namespace gesture_test
