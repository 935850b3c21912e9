/*
 * Checks CustomAlertView, a toast that fades in for 0.5 seconds, holds for 0.8, fades out for 0.8
 * and then removes itself from its superview. The plain form puts a rounded black box with one
 * white, centred label in its frame, sized by the text and by phone or tablet. The typed form
 * draws one of four layouts, and any other type gives an empty view. A shown toast keeps itself
 * alive until its fade-out ends, and a second show restarts its whole timeline.
 */
#include "widgets/CustomAlertView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace custom_alert_view_test {

// Depth first: a subview is tested, then its descendants, before the next sibling. Returns null
// when the tree holds no label.
std::shared_ptr<pf::Label> labelIn(const pf::View& view) {
    for (const auto& sub : view.subviews()) {
        if (auto label = std::dynamic_pointer_cast<pf::Label>(sub)) return label;
        if (auto inner = labelIn(*sub)) return inner;
    }
    return nullptr;
}

// Same search as labelIn, for the first image view.
std::shared_ptr<pf::ImageView> pictureIn(const pf::View& view) {
    for (const auto& sub : view.subviews()) {
        if (auto picture = std::dynamic_pointer_cast<pf::ImageView>(sub)) return picture;
        if (auto inner = pictureIn(*sub)) return inner;
    }
    return nullptr;
}

TEST(CustomAlertView, BoxSizeAndPositionForShortAndLongTexts) {
    // 30 wide characters measure 450 points and are cut to the 300-point measure (two lines).
    const std::string longText = "服务器错误，请稍后重试服务器错误，请稍后重试服务器错误，请稍后重";
    struct Case {
        bool tablet;
        std::string text;
        pf::Rect frame;
        pf::Rect box;
        double radius;
        pf::Rect label;
    };
    // The box is 200 points wide for a short text on a phone, 250 on a tablet and 320 for the long
    // text on both, and it is centred. (320 − 200) / 2 = 60, (1024 − 250) / 2 = 387 and (1024 −
    // 320) / 2 = 352. The label is centred in the 60-point box: (60 − 18) / 2 = 21 for one line,
    // (60 − 36) / 2 = 12 for two.
    const Case cases[] = {
        {false, "网络连接失败", {0, 254, 320, 60}, {60, -22, 200, 60}, 7, {0, 21, 200, 18}},
        {false, longText, {0, 254, 320, 60}, {0, -22, 320, 60}, 7, {0, 12, 320, 36}},
        {true, "网络连接失败", {0, 354, 1024, 60}, {387, -22, 250, 60}, 10, {0, 21, 250, 18}},
        {true, longText, {0, 354, 1024, 60}, {352, -22, 320, 60}, 10, {0, 12, 320, 36}},
        // A toast taller than 60 keeps its box 22 points above its middle.
        {false, "评论成功:)", {0, 0, 320, 200}, {60, 48, 200, 60}, 7, {0, 21, 200, 18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + (c.tablet ? " tablet" : " phone"));
        tk::TestScene s{{.tablet = c.tablet}};
        auto toast = CustomAlertView::initWithFrame(c.frame, c.text);
        // A new toast starts at alpha 0 and appears only through show.
        EXPECT_EQ(toast->alpha(), 0);
        EXPECT_TRUE(toast->backgroundColor().isClear());
        ASSERT_EQ(toast->subviews().size(), 1u);
        auto box = toast->subviews().front();
        // Box top is half the frame minus 22 minus half the box: 30 − 22 − 30 = −22 for a 60-point
        // frame, 100 − 22 − 30 = 48 for a 200-point one. Corner radius is 7 on a phone and 10 on a
        // tablet.
        EXPECT_EQ(box->frame(), c.box);
        EXPECT_EQ(box->backgroundColor(), pf::Color::black());
        EXPECT_DOUBLE_EQ(box->alpha(), 0.8);
        EXPECT_EQ(box->layer().cornerRadius(), c.radius);
        auto label = labelIn(*box);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->frame(), c.label);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->numberOfLines(), 1);
        EXPECT_EQ(label->font(), pf::Font::systemFont(15));
        EXPECT_EQ(label->textColor(), pf::Color::whiteColor());
        EXPECT_EQ(label->textAlignment(), pf::TextAlignment::Center);
    }
}

TEST(CustomAlertView, FadesInHoldsFadesOutAndLeavesItsView) {
    tk::TestScene s;
    auto toast = CustomAlertView::initWithFrame({0, 254, 320, 60}, "分享成功:)");
    std::weak_ptr<CustomAlertView> weak = toast;
    s.screen()->addSubview(toast);
    EXPECT_FALSE(s.ui.findText("分享成功:)")) << "a toast starts transparent";
    toast->show();
    // show keeps the toast alive on its own: the weak pointer still locks after the caller's
    // reference is gone.
    toast.reset(); // the caller lets it go at once

    auto live = weak.lock();
    ASSERT_TRUE(live);
    // The fade-in sets alpha to 1 at once and records a 0.5-second animation.
    EXPECT_EQ(live->alpha(), 1);
    const auto& fadeIn = pf::Animator::shared().history().back();
    EXPECT_DOUBLE_EQ(fadeIn.duration, 0.5);
    EXPECT_TRUE(s.ui.findText("分享成功:)"));

    // At 1.29 seconds the toast is still held. At 1.31 the fade-out has begun, so alpha already
    // reads its target of 0. The label no longer counts as visible text, though the view is still
    // attached.
    s.advance(0.5 + 0.8 - 0.01);
    EXPECT_EQ(live->alpha(), 1) << "held 0.8 s after the fade-in";
    s.advance(0.02);
    EXPECT_EQ(live->alpha(), 0) << "fading out";
    EXPECT_DOUBLE_EQ(pf::Animator::shared().history().back().duration, 0.8);
    EXPECT_EQ(live->superview(), s.screen().get());
    EXPECT_FALSE(s.ui.findText("分享成功:)"));

    // The fade-out runs 0.8 seconds from 1.3, so the toast is still attached at 2.09 and gone at
    // 2.11.
    s.advance(0.8 - 0.02);
    EXPECT_EQ(live->superview(), s.screen().get());
    s.advance(0.02);
    EXPECT_EQ(live->superview(), nullptr) << "gone from its view once faded out";
    live.reset();
    // Once removed from its superview, nothing else holds the toast.
    EXPECT_TRUE(weak.expired());
}

TEST(CustomAlertView, TwoToastsFadeEachOnItsOwnClock) {
    tk::TestScene s;
    auto first = CustomAlertView::initWithFrame({0, 254, 320, 60}, "第一条");
    auto second = CustomAlertView::initWithFrame({0, 254, 320, 60}, "第二条");
    // The first toast runs from 0 to 2.1 seconds; the second, shown at 1.0, runs from 1.0 to 3.1.
    s.screen()->addSubview(first);
    first->show();
    s.advance(1.0);
    s.screen()->addSubview(second);
    second->show();
    s.advance(0.31); // 1.31: the first fades, the second holds
    EXPECT_EQ(first->alpha(), 0);
    EXPECT_EQ(second->alpha(), 1);
    s.advance(0.8); // 2.11: the first is gone
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), s.screen().get());
    s.advance(1.0); // 3.11: so is the second
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_TRUE(s.screen()->subviews().empty());
}

TEST(CustomAlertView, AShowDuringAnEarlierOneGetsItsWholeTime) {
    // The second show during the first one's fade-in, hold and fade-out.
    for (double second : {0.2, 1.0, 1.5}) {
        SCOPED_TRACE(second);
        tk::TestScene s;
        auto toast = CustomAlertView::initWithFrame({0, 254, 320, 60}, "已收藏");
        s.screen()->addSubview(toast);
        toast->show();
        s.advance(second);
        toast->show();
        s.advance(0.5 + 0.8 - 0.01);
        EXPECT_EQ(toast->alpha(), 1) << "shown and held in full";
        EXPECT_EQ(toast->superview(), s.screen().get());
        s.advance(0.02);
        EXPECT_EQ(toast->alpha(), 0) << "then fading out";
        EXPECT_EQ(toast->superview(), s.screen().get());
        s.advance(0.8 - 0.02);
        EXPECT_EQ(toast->superview(), s.screen().get());
        s.advance(0.02);
        EXPECT_EQ(toast->superview(), nullptr) << "and gone after its own fade-out";
    }
}

TEST(CustomAlertView, TypedToastsDrawTheirBandsAndBoxes) {
    struct Case {
        bool tablet;
        int type;
        pf::Rect background;
        pf::Color fill;
        double fillAlpha;
        std::string shown;
        pf::Rect label;
        pf::Font font;
        pf::Color textColor;
        pf::Rect picture; // empty: none
    };
    // Text colour of the loading row and of the card.
    const pf::Color grey73 = pf::Color::rgb(73, 73, 73);
    // One case a row.
    // clang-format off
    const Case cases[] = {
        {false, 0, {0, 0, 320, 40}, pf::Color::rgb(68, 140, 203), 0.8, "网络无法连接!", {0, 11, 320, 18},
         pf::Font::systemFont(15), pf::Color::whiteColor(), {}},
        {true, 0, {0, 0, 1024, 40}, pf::Color::rgb(68, 140, 203), 0.8, "网络无法连接!", {0, 11, 1024, 18},
         pf::Font::systemFont(15), pf::Color::whiteColor(), {}},
        {false, 1, {0, 0, 320, 40}, pf::Color::rgb(235, 235, 235), 1, "没有更多内容了", {0, 15, 320, 15},
         pf::Font::systemFont(14), pf::Color::rgb(169, 169, 169), {}},
        {false, 2, {0, 0, 320, 60}, pf::Color::rgb(235, 235, 235), 0.8, "加载更多...", {177, 21, 320, 18},
         pf::Font::systemFont(15), grey73, {135, 11, 30, 37}},
        {true, 2, {0, 0, 1024, 60}, pf::Color::rgb(235, 235, 235), 0.8, "加载更多...", {474, 21, 1024, 18},
         pf::Font::systemFont(15), grey73, {432, 11, 30, 37}},
        {false, 3, {40, 175, 240, 158}, pf::Color::whiteColor(), 1, "注册成功!", {0, 115, 240, 19},
         pf::Font::systemFont(20), grey73, {87, 20, 65, 78}},
        {true, 3, {392, 175, 240, 158}, pf::Color::whiteColor(), 1, "注册成功!", {0, 115, 240, 19},
         pf::Font::systemFont(20), grey73, {87, 20, 65, 78}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.tablet ? " tablet" : " phone"));
        tk::TestScene s{{.tablet = c.tablet}};
        // Type 2 ignores the given text and shows its own fixed loading text, so a different
        // string is passed to prove it.
        const std::string given = c.type == 2 ? "随便什么" : c.shown;
        // The frame is 320 wide in every case, yet bands span the screen, 1024 on a tablet, and
        // the card is centred on it: (320 − 240) / 2 = 40, (1024 − 240) / 2 = 392.
        auto toast = CustomAlertView::initWithFrame({0, 0, 320, 568}, c.type, given);
        EXPECT_EQ(toast->alpha(), 0);
        ASSERT_EQ(toast->subviews().size(), 1u);
        auto background = toast->subviews().front();
        // x values come out of centring arithmetic and are compared within a tolerance; y and size
        // must match exactly.
        EXPECT_NEAR(background->frame().x(), c.background.x(), 1e-9);
        EXPECT_EQ(background->frame().size, c.background.size);
        EXPECT_EQ(background->frame().y(), c.background.y());
        EXPECT_EQ(background->backgroundColor(), c.fill);
        EXPECT_DOUBLE_EQ(background->alpha(), c.fillAlpha);
        auto label = labelIn(*background);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), c.shown);
        EXPECT_NEAR(label->frame().x(), c.label.x(), 1e-9);
        EXPECT_EQ(label->frame().y(), c.label.y());
        EXPECT_EQ(label->frame().size, c.label.size);
        EXPECT_EQ(label->font(), c.font);
        EXPECT_EQ(label->textColor(), c.textColor);
        EXPECT_EQ(label->textAlignment(), pf::TextAlignment::Center);
        // In the loading row the image sits 42 points left of the label: 135 and 177 on a phone,
        // 432 and 474 on a tablet.
        auto picture = pictureIn(*background);
        if (c.picture.isEmpty()) {
            EXPECT_FALSE(picture);
        } else {
            ASSERT_TRUE(picture);
            EXPECT_NEAR(picture->frame().x(), c.picture.x(), 1e-9);
            EXPECT_EQ(picture->frame().size, c.picture.size);
            EXPECT_EQ(picture->image()->name(), "load_face_dark");
        }
    }
}

TEST(CustomAlertView, AnyOtherTypeIsAnEmptyViewThatStillLeaves) {
    tk::TestScene s;
    // Type 7 matches no layout: alpha 1 and no subviews, yet show still removes it after the usual
    // timeline.
    auto toast = CustomAlertView::initWithFrame({0, 0, 320, 60}, 7, "不显示");
    EXPECT_EQ(toast->alpha(), 1);
    EXPECT_TRUE(toast->subviews().empty());
    s.screen()->addSubview(toast);
    toast->show();
    // 0.5 + 0.8 + 0.8 = 2.1 seconds for the whole cycle, plus a margin.
    s.advance(0.5 + 0.8 + 0.8 + 0.01);
    EXPECT_EQ(toast->superview(), nullptr);
}

TEST(CustomAlertView, TypedToastFadesLikeTheCommonOne) {
    tk::TestScene s;
    auto toast = CustomAlertView::initWithFrame({0, 0, 320, 40}, 1, "没有更多数据了");
    s.screen()->addSubview(toast);
    toast->show();
    EXPECT_TRUE(s.ui.findText("没有更多数据了"));
    // At 1.31 the fade-out has begun, so the text no longer counts as shown. 0.8 more passes its
    // end at 2.1.
    s.advance(1.31);
    EXPECT_FALSE(s.ui.findText("没有更多数据了"));
    s.advance(0.8);
    EXPECT_EQ(toast->superview(), nullptr);
}

} // namespace custom_alert_view_test
