#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace view_test {

class Hooked final : public pf::View {
public:
    Hooked(Token token, std::vector<std::string>& log) : pf::View(token), m_log(log) {}
    static std::shared_ptr<Hooked> create(std::vector<std::string>& log) {
        return std::make_shared<Hooked>(Token{}, log);
    }
    void willMoveToSuperview(pf::View* s) override { m_log.push_back(s ? "willMove" : "willMove(nil)"); }
    void didMoveToSuperview() override { m_log.push_back(superview() ? "didMove" : "didMove(nil)"); }
    void layoutSubviews() override { m_log.push_back("layout " + pf::describe(bounds().size)); }

private:
    std::vector<std::string>& m_log;
};

std::vector<int> tags(const pf::View& v) {
    std::vector<int> out;
    for (const auto& s : v.subviews()) out.push_back(s->tag());
    return out;
}

TEST(View, OrderOfSubviewsAndLookupByTag) {
    tk::TestEnvironment t;
    auto parent = pf::View::create();
    std::vector<std::shared_ptr<pf::View>> v;
    for (int i = 1; i <= 4; ++i) {
        v.push_back(pf::View::create());
        v.back()->setTag(i);
    }
    parent->addSubview(v[0]);
    parent->addSubview(v[1]);
    parent->insertSubview(v[2], 0);
    EXPECT_EQ(tags(*parent), (std::vector<int>{3, 1, 2}));
    parent->insertSubviewAbove(v[3], v[2].get());
    EXPECT_EQ(tags(*parent), (std::vector<int>{3, 4, 1, 2}));
    parent->insertSubviewBelow(v[1], v[3].get());
    EXPECT_EQ(tags(*parent), (std::vector<int>{3, 2, 4, 1}));
    parent->bringSubviewToFront(v[2].get());
    parent->sendSubviewToBack(v[0].get());
    EXPECT_EQ(tags(*parent), (std::vector<int>{1, 2, 4, 3}));
    auto deep = pf::View::create();
    deep->setTag(9);
    v[3]->addSubview(deep);
    EXPECT_EQ(parent->viewWithTag(9), deep);
    EXPECT_EQ(parent->viewWithTag(0), parent);
    v[1]->removeFromSuperview();
    EXPECT_EQ(tags(*parent), (std::vector<int>{1, 4, 3}));
    EXPECT_EQ(v[1]->superview(), nullptr);
}

// A dialog box that puts its backdrop into the new superview just before it arrives.
class Dialog final : public pf::View {
public:
    using pf::View::View;
    static std::shared_ptr<Dialog> create() { return std::make_shared<Dialog>(Token{}); }
    std::shared_ptr<pf::View> backdrop = pf::View::create();
    void willMoveToSuperview(pf::View* s) override {
        if (s && !backdrop->superview()) s->addSubview(backdrop);
    }
};

TEST(View, ViewsAddedByTheMoveHookLieBelowTheArrivingView) {
    tk::TestScene s;
    auto dialog = Dialog::create();
    s.screen()->addSubview(dialog);
    ASSERT_EQ(s.screen()->subviews().size(), 2u);
    EXPECT_EQ(s.screen()->subviews()[0], dialog->backdrop);
    EXPECT_EQ(s.screen()->subviews()[1], dialog);
}

// A child with hooks that takes changes of its parent's width and top margin, in a parent on
// the window.
struct HookedChild : tk::TestScene {
    HookedChild() {
        child->setFrame({10, 20, 100, 50});
        child->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleTopMargin);
        window->addSubview(parent);
        parent->addSubview(child);
    }
    std::vector<std::string> log;
    std::shared_ptr<Hooked> child = Hooked::create(log);
    std::shared_ptr<pf::View> parent = pf::View::create({0, 100, 200, 200});
};

TEST(View, MovingInAndOutCallsTheHooks) {
    HookedChild s;
    EXPECT_EQ(s.log, (std::vector<std::string>{"willMove", "didMove"}));
    s.child->removeFromSuperview();
    EXPECT_EQ(s.log, (std::vector<std::string>{"willMove", "didMove", "willMove(nil)", "didMove(nil)"}));
}

TEST(View, LaysOutOnTheNextTurnOfTheLoopAndResizesByItsMask) {
    HookedChild s;
    s.advance(0);
    EXPECT_EQ(s.log.back(), "layout 100x50") << "laid out on the next turn of the loop";
    s.parent->setFrame({0, 100, 300, 260});
    EXPECT_EQ(s.child->frame(), pf::Rect(10, 80, 200, 50)) << "width and top margin take the change";
    s.advance(0);
    EXPECT_EQ(s.log.back(), "layout 200x50");
}

TEST(View, ConvertsThroughFramesAndScrolledBounds) {
    HookedChild s;
    s.parent->setFrame({0, 100, 300, 260});
    s.child->setFrame({10, 80, 200, 50});
    EXPECT_EQ(s.child->convertPoint({5, 5}, nullptr), pf::Point(15, 185));
    EXPECT_EQ(s.parent->convertPointFrom({15, 185}, nullptr), pf::Point(15, 85));
    EXPECT_EQ(s.window->convertRect(pf::Rect(15, 185, 1, 1), s.child.get()), pf::Rect(5, 5, 1, 1));
    s.parent->setBounds({0, 30, 300, 260}); // scrolled by 30
    EXPECT_EQ(s.child->convertPoint({0, 0}, nullptr), pf::Point(10, 150));
    s.child->setCenter({100, 100});
    EXPECT_EQ(s.child->frame(), pf::Rect(0, 75, 200, 50));
}

TEST(View, ASnapshotHasTheViewsSizeAtTheScreensScale) {
    tk::TestEnvironment t;
    auto shot = pf::View::create({0, 100, 300, 260})->snapshot(true);
    EXPECT_EQ(shot->size(), pf::Size(300, 260));
    EXPECT_EQ(shot->pixelWidth(), 600);
    EXPECT_EQ(shot->name(), "snapshot of View 300x260 opaque");
}

class QuietButton final : public pf::Button {
public:
    using pf::Button::Button;
    static std::shared_ptr<QuietButton> create() { return std::make_shared<QuietButton>(Token{}); }
    void setHighlighted(bool) override {} // never shows a highlighted state
};

// A follow button on the window that writes down its touch-down and touch-up targets.
struct FollowButton : tk::TestScene {
    FollowButton() {
        button->setTitle("关注");
        button->setTitle("已关注", pf::ControlState::Selected);
        button->setTitleColor(pf::Color::rgb(135, 135, 135), pf::ControlState::Normal);
        button->setBackgroundImage(pf::Image::withColor(pf::Color::rgb(235, 235, 235)), pf::ControlState::Highlighted);
        window->addSubview(button);
        button->addTarget(
            std::weak_ptr<void>(owner),
            [this](pf::Control& c) {
                events.push_back(std::string("down ") +
                                 (static_cast<pf::Button&>(c).currentBackgroundImage() ? "lit" : "plain"));
            },
            pf::ControlEvent::TouchDown);
        button->addAction(
            [this](pf::Control& c) { events.push_back("up " + static_cast<pf::Button&>(c).currentTitle()); },
            pf::ControlEvent::TouchUpInside);
    }
    std::shared_ptr<pf::Button> button = pf::Button::create(pf::ButtonType::Custom, {0, 0, 100, 40});
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::string> events;
};

TEST(Controls, ATapLightsTheButtonAndReachesItsTargets) {
    FollowButton s;
    s.ui.tap(*s.button);
    EXPECT_EQ(s.events, (std::vector<std::string>{"down lit", "up 关注"}));
}

TEST(Controls, ASelectedButtonShowsItsSelectedTitleAndFallsBackToNormalForTheRest) {
    FollowButton s;
    s.button->setSelected(true);
    EXPECT_EQ(s.button->currentTitle(), "已关注");
    EXPECT_EQ(s.button->titleLabel()->text(), "已关注");
    EXPECT_EQ(s.button->currentTitleColor(), pf::Color::rgb(135, 135, 135));
}

TEST(Controls, ADisabledButtonTakesNoTap) {
    FollowButton s;
    s.button->setEnabled(false);
    s.ui.tap(*s.button);
    EXPECT_TRUE(s.events.empty());
}

TEST(Controls, ATargetWhoseOwnerIsGoneIsNotCalled) {
    FollowButton s;
    s.owner.reset();
    s.ui.tap(*s.button);
    EXPECT_EQ(s.events, (std::vector<std::string>{"up 关注"}));
}

TEST(Controls, ATouchLiftedOutsideIsNoTap) {
    FollowButton s;
    s.ui.touchDown({50, 20});
    s.ui.touchUp({150, 20});
    EXPECT_EQ(s.events, (std::vector<std::string>{"down lit"}));
}

TEST(Controls, AButtonThatNeverHighlightsStillTracksItsTouch) {
    tk::TestScene s;
    auto quiet = QuietButton::create();
    quiet->setFrame({0, 100, 100, 40});
    s.window->addSubview(quiet);
    s.ui.touchDown({50, 120});
    EXPECT_FALSE(quiet->isHighlighted());
    EXPECT_TRUE(quiet->isTracking());
    s.ui.touchUp({50, 120});
}

TEST(Controls, ATapTurnsASwitchAndReportsTheChange) {
    tk::TestScene s;
    auto toggle = pf::Switch::create({0, 200, 0, 0});
    s.window->addSubview(toggle);
    int changes = 0;
    toggle->addAction([&](pf::Control&) { ++changes; }, pf::ControlEvent::ValueChanged);
    s.ui.tap(*toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);
}

TEST(Controls, ASliderFollowsADrag) {
    tk::TestScene s;
    auto slider = pf::Slider::create({0, 300, 200, 30});
    slider->setMaximumValue(10);
    s.window->addSubview(slider);
    s.ui.pan({20, 310}, {150, 310}, 2);
    EXPECT_EQ(slider->value(), 7.5);
}

TEST(ViewController, MadeFromALayoutFileAndForwardingToChildren) {
    tk::TestScene s;
    auto screen = pf::ViewController::fromLayout<pf::ViewController>("WDSetUserInfoViewController_iphone5");
    EXPECT_EQ(screen->nibName(), "WDSetUserInfoViewController_iphone5");
    EXPECT_FALSE(screen->isViewLoaded());
    auto child = pf::ViewController::create();
    screen->addChildViewController(child);
    screen->view()->addSubview(child->view());
    child->didMoveToParentViewController(screen.get());
    s.window->setRootViewController(screen);
    EXPECT_EQ(child->appearanceState(), pf::AppearanceState::Appeared);
    EXPECT_EQ(child->parentViewController(), screen);
    child->removeFromParentViewController();
    EXPECT_TRUE(screen->childViewControllers().empty());
}

} // namespace view_test
