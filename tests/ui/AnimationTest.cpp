#include "platform/ui/Animator.h"
#include "platform/ui/View.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace animation_test {

TEST(Animation, EndValuesAtOnceAndCompletionOnceAtTheEnd) {
    tk::TestEnvironment t;
    auto view = pf::View::create({0, 0, 100, 100});
    const double start = t.env().now();
    std::vector<std::pair<bool, double>> completions;
    pf::View::animate(
        0.2, 0.3, pf::AnimationOption::CurveEaseIn,
        [&] {
            view->setAlpha(0);
            view->setFrame({10, 20, 50, 60});
        },
        [&](bool finished) { completions.emplace_back(finished, t.env().now() - start); });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->frame(), pf::Rect(10, 20, 50, 60));
    EXPECT_TRUE(pf::Animator::shared().isAnimating(*view));
    t.advance(0.499);
    EXPECT_TRUE(completions.empty());
    t.advance(0.002);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0].first);
    EXPECT_NEAR(completions[0].second, 0.5, 1e-6) << "delay plus duration";
    t.advance(10);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_FALSE(pf::Animator::shared().isAnimating(*view));
    const auto& last = pf::Animator::shared().history().back();
    EXPECT_EQ(last.duration, 0.2);
    EXPECT_EQ(last.delay, 0.3);
    EXPECT_EQ(last.options, pf::AnimationOption::CurveEaseIn);
    EXPECT_TRUE(last.finished);
}

TEST(Animation, RemovingTheLayersAnimationsStopsViewAnimationsEarly) {
    tk::TestEnvironment t;
    auto view = pf::View::create();
    std::vector<bool> completions;
    pf::View::animate(
        0.9, [&] { view->setAlpha(0.5); }, [&](bool finished) { completions.push_back(finished); });
    t.advance(0.1);
    view->layer().removeAllAnimations();
    EXPECT_TRUE(completions.empty()) << "the completion comes on the next turn, not inside the removal";
    t.advance(0);
    EXPECT_EQ(completions, std::vector<bool>{false});
    t.advance(5);
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_EQ(view->alpha(), 0.5);
}

TEST(Animation, RepeatingRotationRunsUntilRemovedAndFiniteOnesEnd) {
    tk::TestEnvironment t;
    auto view = pf::View::create();
    std::vector<std::string> stopped;
    pf::LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    spin.toValue = 2 * M_PI;
    spin.duration = 1;
    spin.cumulative = true;
    spin.repeatCount = pf::kRepeatForever;
    spin.didStop = [&](bool finished) { stopped.push_back(finished ? "spin finished" : "spin removed"); };
    view->layer().addAnimation(spin, "rotationAnimation");
    pf::LayerAnimation fade;
    fade.keyPath = "opacity";
    fade.duration = 0.5;
    fade.repeatCount = 2;
    fade.didStop = [&](bool finished) { stopped.push_back(finished ? "fade finished" : "fade removed"); };
    view->layer().addAnimation(fade, "fade");
    t.advance(0.999);
    EXPECT_EQ(view->layer().animationKeys(), (std::vector<std::string>{"rotationAnimation", "fade"}));
    t.advance(0.002);
    EXPECT_EQ(view->layer().animationKeys(), std::vector<std::string>{"rotationAnimation"});
    t.advance(100);
    ASSERT_NE(view->layer().animationForKey("rotationAnimation"), nullptr);
    EXPECT_EQ(view->layer().animationForKey("rotationAnimation")->toValue, 2 * M_PI);
    view->layer().removeAllAnimations();
    EXPECT_TRUE(view->layer().animationKeys().empty());
    EXPECT_EQ(stopped, (std::vector<std::string>{"fade finished", "spin removed"}));
}

TEST(Animation, RepeatOptionHasNoEnd) {
    tk::TestEnvironment t;
    auto view = pf::View::create();
    int completions = 0;
    pf::View::animate(
        0.5, 0, pf::AnimationOption::Repeat | pf::AnimationOption::Autoreverse,
        [&] { view->setTransform(pf::Transform::makeScale(1.2, 1.2)); }, [&](bool) { ++completions; });
    t.advance(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(view->transform(), pf::Transform::makeScale(1.2, 1.2));
    view->layer().removeAllAnimations();
    t.advance(0);
    EXPECT_EQ(completions, 1);
}

} // namespace animation_test
