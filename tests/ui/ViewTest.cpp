#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"
#include "testkit/UIDriver.h"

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
    tk::TestEnvironment t;
    auto window = pf::Window::create();
    auto dialog = Dialog::create();
    window->addSubview(dialog);
    ASSERT_EQ(window->subviews().size(), 2u);
    EXPECT_EQ(window->subviews()[0], dialog->backdrop);
    EXPECT_EQ(window->subviews()[1], dialog);
}

TEST(View, HooksLayoutAutoresizingAndConversion) {
    tk::TestEnvironment t;
    std::vector<std::string> log;
    auto window = pf::Window::create();
    auto child = Hooked::create(log);
    child->setFrame({10, 20, 100, 50});
    child->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleTopMargin);
    auto parent = pf::View::create({0, 100, 200, 200});
    window->addSubview(parent);
    parent->addSubview(child);
    EXPECT_EQ(log, (std::vector<std::string>{"willMove", "didMove"}));
    t.advance(0);
    EXPECT_EQ(log.back(), "layout 100x50") << "laid out on the next turn of the loop";
    parent->setFrame({0, 100, 300, 260});
    EXPECT_EQ(child->frame(), pf::Rect(10, 80, 200, 50)) << "width and top margin take the change";
    t.advance(0);
    EXPECT_EQ(log.back(), "layout 200x50");
    EXPECT_EQ(child->convertPoint({5, 5}, nullptr), pf::Point(15, 185));
    EXPECT_EQ(parent->convertPointFrom({15, 185}, nullptr), pf::Point(15, 85));
    EXPECT_EQ(window->convertRect(pf::Rect(15, 185, 1, 1), child.get()), pf::Rect(5, 5, 1, 1));
    parent->setBounds({0, 30, 300, 260}); // scrolled by 30
    EXPECT_EQ(child->convertPoint({0, 0}, nullptr), pf::Point(10, 150));
    child->setCenter({100, 100});
    EXPECT_EQ(child->frame(), pf::Rect(0, 75, 200, 50));
    child->removeFromSuperview();
    EXPECT_EQ(log[log.size() - 2], "willMove(nil)");
    EXPECT_EQ(log.back(), "didMove(nil)");
    auto shot = parent->snapshot(true);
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

TEST(Controls, ButtonStatesTargetsAndTheOtherControls) {
    tk::TestEnvironment t;
    auto window = pf::Window::create();
    tk::UIDriver ui{window};
    auto button = pf::Button::create(pf::ButtonType::Custom, {0, 0, 100, 40});
    button->setTitle("关注");
    button->setTitle("已关注", pf::ControlState::Selected);
    button->setTitleColor(pf::Color::rgb(135, 135, 135), pf::ControlState::Normal);
    button->setBackgroundImage(pf::Image::withColor(pf::Color::rgb(235, 235, 235)), pf::ControlState::Highlighted);
    window->addSubview(button);
    std::vector<std::string> events;
    auto owner = std::make_shared<int>(0);
    button->addTarget(std::weak_ptr<void>(owner), [&](pf::Control& c) {
        events.push_back(std::string("down ") + (static_cast<pf::Button&>(c).currentBackgroundImage() ? "lit" : "plain"));
    }, pf::ControlEvent::TouchDown);
    button->addAction([&](pf::Control& c) { events.push_back("up " + static_cast<pf::Button&>(c).currentTitle()); },
                      pf::ControlEvent::TouchUpInside);
    ui.tap(*button);
    EXPECT_EQ(events, (std::vector<std::string>{"down lit", "up 关注"}));
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "已关注");
    EXPECT_EQ(button->titleLabel()->text(), "已关注");
    EXPECT_EQ(button->currentTitleColor(), pf::Color::rgb(135, 135, 135)) << "falls back to the normal state";
    owner.reset();
    button->setEnabled(false);
    events.clear();
    ui.tap(*button);
    EXPECT_TRUE(events.empty()) << "disabled, and the touch-down target is gone";
    button->setEnabled(true);
    ui.touchDown({50, 20});
    ui.touchUp({150, 20});
    EXPECT_TRUE(events.empty()) << "lifted outside";

    auto quiet = QuietButton::create();
    quiet->setFrame({0, 100, 100, 40});
    window->addSubview(quiet);
    ui.touchDown({50, 120});
    EXPECT_FALSE(quiet->isHighlighted());
    EXPECT_TRUE(quiet->isTracking());
    ui.touchUp({50, 120});

    auto toggle = pf::Switch::create({0, 200, 0, 0});
    window->addSubview(toggle);
    int changes = 0;
    toggle->addAction([&](pf::Control&) { ++changes; }, pf::ControlEvent::ValueChanged);
    ui.tap(*toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);

    auto slider = pf::Slider::create({0, 300, 200, 30});
    slider->setMaximumValue(10);
    window->addSubview(slider);
    ui.pan({20, 310}, {150, 310}, 2);
    EXPECT_EQ(slider->value(), 7.5);
}

TEST(ViewController, MadeFromALayoutFileAndForwardingToChildren) {
    tk::TestEnvironment t;
    auto screen = pf::ViewController::fromLayout<pf::ViewController>("WDSetUserInfoViewController_iphone5");
    EXPECT_EQ(screen->nibName(), "WDSetUserInfoViewController_iphone5");
    EXPECT_FALSE(screen->isViewLoaded());
    auto child = pf::ViewController::create();
    screen->addChildViewController(child);
    screen->view()->addSubview(child->view());
    child->didMoveToParentViewController(screen.get());
    auto window = pf::Window::create();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    EXPECT_EQ(child->appearanceState(), pf::AppearanceState::Appeared);
    EXPECT_EQ(child->parentViewController(), screen);
    child->removeFromParentViewController();
    EXPECT_TRUE(screen->childViewControllers().empty());
}

} // namespace
