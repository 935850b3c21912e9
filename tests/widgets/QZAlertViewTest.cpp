/*
 * Checks the alert box: its fixed 245 by 135.5 size, its label and button styling for one or two
 * buttons, and its placement on the key window above a black backdrop, with fade in and fade out.
 * After show(), tests drop their reference and follow the box through weak pointers, because the
 * window keeps it until the fade-out ends. Taps go through the scene's UI helper, and advance()
 * moves animation time forward.
 */
#include "widgets/QZAlertView.h"

#include "platform/ui/Animator.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz_alert_view_test {

TEST(QZAlertView, TwoButtonBoxOverTheKeyWindow) {
    tk::TestScene s;
    auto alert = QZAlertView::initWithText("未登录状态，不能完成此状态", "马上登录", std::string("暂不登录"));
    EXPECT_EQ(alert->superview(), nullptr) << "not on screen before show";
    EXPECT_EQ(QZAlertView::alertWidth(), 245);
    EXPECT_EQ(QZAlertView::alertHeight(), 135.5);

    auto label = alert->alertContentLabel();
    // The label fills the top 83 points. The buttons start at 84.5, and 84.5 + 51 = 135.5, the box
    // height.
    EXPECT_EQ(label->frame(), pf::Rect(0, 0, 245, 83));
    EXPECT_EQ(label->text(), "未登录状态，不能完成此状态");
    EXPECT_EQ(label->backgroundColor(), pf::Color::rgb(208, 47, 32));
    EXPECT_EQ(label->numberOfLines(), 3);
    EXPECT_EQ(label->textColor(), pf::Color::whiteColor());
    EXPECT_EQ(label->font(), pf::Font::systemFont(17));
    EXPECT_EQ(label->textAlignment(), pf::TextAlignment::Center);

    auto left = alert->leftBtn();
    auto right = alert->rightBtn();
    ASSERT_TRUE(left && right);
    // Two buttons of 122 with a 1-point gap fill the box: 122 + 1 + 122 = 245.
    EXPECT_EQ(left->frame(), pf::Rect(0, 84.5, 122, 51));
    EXPECT_EQ(right->frame(), pf::Rect(123, 84.5, 122, 51));
    EXPECT_EQ(left->title(pf::ControlState::Normal), "马上登录");
    EXPECT_EQ(right->title(pf::ControlState::Normal), "暂不登录");
    EXPECT_EQ(left->titleColor(pf::ControlState::Normal), pf::Color::red255());
    EXPECT_EQ(right->titleColor(pf::ControlState::Normal), pf::Color::rgb(135, 135, 135));
    EXPECT_EQ(left->titleLabel()->font(), pf::Font::boldSystemFont(17));
    EXPECT_EQ(left->backgroundImage(pf::ControlState::Normal)->pixelAt(0, 0), pf::Color::whiteColor());
    EXPECT_EQ(left->backgroundImage(pf::ControlState::Highlighted)->pixelAt(0, 0), pf::Color::rgb(235, 235, 235));

    alert->show();
    alert.reset(); // the key window holds it now
    auto shown = s.ui.find<QZAlertView>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->superview(), s.window.get());
    // The box is centred across the 320-point window, (320 − 245) / 2 = 37.5, and sits 50 points
    // above the vertical centre: (568 − 135.5) / 2 − 50 = 166.25.
    EXPECT_EQ(shown->frame(), pf::Rect(37.5, 166.25, 245, 135.5));
    EXPECT_EQ(shown->layer().cornerRadius(), 2);

    // The backdrop lies over the whole window, directly below the box.
    auto backdrop = shown->backImageView();
    ASSERT_TRUE(backdrop);
    const auto& subs = s.window->subviews();
    ASSERT_GE(subs.size(), 2u);
    EXPECT_EQ(subs[subs.size() - 1], shown);
    EXPECT_EQ(subs[subs.size() - 2], backdrop);
    EXPECT_EQ(backdrop->frame(), s.window->bounds());
    EXPECT_EQ(backdrop->backgroundColor(), pf::Color::black());
    // show() records a 0.1-second ease-in fade. After advancing that long, the backdrop reaches
    // 0.53 alpha and the box 1.
    const auto& fadeIn = pf::Animator::shared().history().back();
    EXPECT_DOUBLE_EQ(fadeIn.duration, 0.1);
    EXPECT_EQ(fadeIn.options & pf::AnimationOption::CurveMask, pf::AnimationOption::CurveEaseIn);
    s.advance(0.1);
    EXPECT_DOUBLE_EQ(backdrop->alpha(), 0.53);
    EXPECT_EQ(shown->alpha(), 1);
}

TEST(QZAlertView, OneButtonAcrossTheBox) {
    tk::TestScene s;
    // With no right title, no right button exists and the left one spans the full 245 points.
    auto alert = QZAlertView::initWithText("确定退出登录?", "确定", std::nullopt);
    EXPECT_FALSE(alert->rightBtn());
    EXPECT_EQ(alert->leftBtn()->frame(), pf::Rect(0, 84.5, 245, 51));
    EXPECT_EQ(alert->leftBtn()->titleColor(pf::ControlState::Normal), pf::Color::red255());
    int left = 0;
    alert->setLeftBlock([&] { ++left; });
    alert->show();
    EXPECT_TRUE(s.ui.tapText("确定"));
    EXPECT_EQ(left, 1);
}

TEST(QZAlertView, DismissBlockRunsBeforeTheButtonsBlockWhileTheDialogFades) {
    // Runs for each button. The dismiss block runs before the button's block, and the button's
    // block runs while the box is still on the window. After the tap, box and backdrop are at
    // alpha 0 under a 0.1-second ease-out fade that ignores further taps.
    for (bool leftButton : {true, false}) {
        SCOPED_TRACE(leftButton ? "left" : "right");
        tk::TestScene s;
        auto alert = QZAlertView::initWithText("确定退出登录?", "确定", std::string("取消"));
        std::weak_ptr<QZAlertView> weak = alert;
        std::vector<std::string> order;
        bool stillOnWindow = false;
        alert->setDismissBlock([&] { order.push_back("dismiss"); });
        alert->setLeftBlock([&] {
            order.push_back("left");
            stillOnWindow = weak.lock() && weak.lock()->superview() != nullptr;
        });
        alert->setRightBlock([&] {
            order.push_back("right");
            stillOnWindow = weak.lock() && weak.lock()->superview() != nullptr;
        });
        alert->show();
        auto backdrop = alert->backImageView();
        alert.reset();
        s.advance(0.1);

        EXPECT_TRUE(s.ui.tapText(leftButton ? "确定" : "取消"));
        EXPECT_EQ(order, (std::vector<std::string>{"dismiss", leftButton ? "left" : "right"}));
        EXPECT_TRUE(stillOnWindow) << "the block starts while the dialog is still fading out";
        auto live = weak.lock();
        ASSERT_TRUE(live);
        EXPECT_EQ(live->alpha(), 0);
        EXPECT_EQ(backdrop->alpha(), 0);
        const auto& fadeOut = pf::Animator::shared().history().back();
        EXPECT_DOUBLE_EQ(fadeOut.duration, 0.1);
        EXPECT_EQ(fadeOut.options & pf::AnimationOption::CurveMask, pf::AnimationOption::CurveEaseOut);
        EXPECT_FALSE(s.ui.tapText(leftButton ? "确定" : "取消")) << "a faded dialog takes no second tap";
        EXPECT_EQ(order.size(), 2u);

        live.reset();
        // Once the test's own reference is gone and the fade ends, the box is freed and the window
        // is back to its one original subview.
        s.advance(0.1);
        EXPECT_TRUE(weak.expired()) << "box and backdrop gone after the fade";
        EXPECT_EQ(backdrop->superview(), nullptr);
        EXPECT_EQ(s.window->subviews().size(), 1u);
    }
}

// Halfway through the fade, calling dismissAlert and rightBtnClicked directly must run no block
// again. They must not delay the removal, which still happens 0.1 seconds after the first tap.
TEST(QZAlertView, ASecondCloseDuringTheFadeRunsNothingAgain) {
    tk::TestScene s;
    auto alert = QZAlertView::initWithText("确定退出登录?", "确定", std::string("取消"));
    std::weak_ptr<QZAlertView> weak = alert;
    std::vector<std::string> order;
    alert->setDismissBlock([&] { order.push_back("dismiss"); });
    alert->setLeftBlock([&] { order.push_back("left"); });
    alert->setRightBlock([&] { order.push_back("right"); });
    alert->show();
    alert.reset();
    s.advance(0.1);

    EXPECT_TRUE(s.ui.tapText("确定"));
    s.advance(0.05); // half-way through the fade
    auto live = weak.lock();
    ASSERT_TRUE(live);
    live->dismissAlert();
    live->rightBtnClicked(*live->rightBtn());
    EXPECT_EQ(order, (std::vector<std::string>{"dismiss", "left"}));

    live.reset();
    s.advance(0.05);
    EXPECT_TRUE(weak.expired()) << "gone once the first fade ends";
    EXPECT_EQ(s.window->subviews().size(), 1u);
}

// The right button with no block set only closes the box; the left block stays untouched and the
// box is freed after the fade.
TEST(QZAlertView, RightButtonWithoutABlockOnlyCloses) {
    tk::TestScene s;
    auto alert = QZAlertView::initWithText("确定退出登录?", "确定", std::string("取消"));
    int left = 0;
    alert->setLeftBlock([&] { ++left; });
    std::weak_ptr<QZAlertView> weak = alert;
    alert->show();
    alert.reset();
    EXPECT_TRUE(s.ui.tapText("取消"));
    s.advance(0.1);
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(weak.expired());
}

TEST(QZAlertView, CentredOverTheTabletWindow) {
    tk::TestScene s{{.tablet = true}};
    auto alert = QZAlertView::initWithText("确定退出登录?", "确定", std::string("取消"));
    alert->show();
    // The tablet window is 1024 by 768, so the box lands at x (1024 − 245) / 2 = 389.5 and y (768
    // − 135.5) / 2 − 50 = 266.25.
    EXPECT_EQ(alert->frame(), pf::Rect((1024 - 245) / 2.0, (768 - 135.5) / 2 - 50, 245, 135.5));
    EXPECT_EQ(alert->backImageView()->frame(), pf::Rect(0, 0, 1024, 768));
}

} // namespace qz_alert_view_test
