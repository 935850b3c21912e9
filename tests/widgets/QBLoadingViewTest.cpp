#include "widgets/QBLoadingView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace qb_loading_view_test {

std::shared_ptr<pf::Label> caption(const QBLoadingView& view) {
    for (const auto& sub : view.subviews()) {
        if (auto label = std::dynamic_pointer_cast<pf::Label>(sub)) return label;
    }
    return nullptr;
}

TEST(QBLoadingView, BoxFaceAndCaptionByIdiom) {
    struct Case {
        bool tablet;
        pf::Rect frame;
        pf::Rect box;
        double radius;
        pf::Rect face;
        std::string faceName;
        pf::Rect caption;
        double fontSize;
    };
    // clang-format off
    const Case cases[] = {
        {false, {0, 0, 320, 568}, {96.5, 200.5, 127, 127}, 5, {142, 228.5, 36, 43}, "load_face_dark.png",
         {96.5, 271.5, 127, 45}, 18},
        {true, {0, 0, 1024, 768}, {424.5, 276.5, 175, 175}, 10, {488.5, 315.5, 47, 58}, "ipad_load_face_dark.png",
         {424.5, 373.5, 175, 55}, 24},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        tk::TestScene s{{.tablet = c.tablet}};
        auto view = QBLoadingView::initWithTitleText("加载中...");
        EXPECT_EQ(view->frame(), c.frame);
        EXPECT_TRUE(view->backgroundColor().isClear());
        auto box = view->subviews().front();
        EXPECT_EQ(box->frame(), c.box);
        EXPECT_EQ(box->backgroundColor(), pf::Color::rgb(41, 41, 41));
        EXPECT_DOUBLE_EQ(box->alpha(), 0.7);
        EXPECT_EQ(box->layer().cornerRadius(), c.radius);
        ASSERT_TRUE(view->lightFaceView());
        EXPECT_EQ(view->lightFaceView()->frame(), c.face);
        EXPECT_EQ(view->lightFaceView()->image()->name(), c.faceName);
        auto label = caption(*view);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->frame(), c.caption);
        EXPECT_EQ(label->text(), "加载中...");
        EXPECT_EQ(label->font(), pf::Font::systemFont(c.fontSize));
        EXPECT_EQ(label->textColor(), pf::Color::white(0.8));
        EXPECT_EQ(label->textAlignment(), pf::TextAlignment::Center);
    }
    tk::TestScene s;
    auto framed = QBLoadingView::initWithTitleText("发送中...", {0, 60, 320, 444});
    EXPECT_EQ(framed->frame(), pf::Rect(0, 60, 320, 444));
    EXPECT_EQ(framed->subviews().front()->frame(), pf::Rect(96.5, 138.5, 127, 127));
    EXPECT_TRUE(QBLoadingView::initWithFrame({0, 0, 10, 10})->subviews().empty());
}

TEST(QBLoadingView, ShowingStartsTheLoopAndHidingEndsIt) {
    tk::TestScene s;
    auto view = QBLoadingView::initWithTitleText("加载中...");
    s.screen()->addSubview(view);
    EXPECT_TRUE(s.ui.findText("加载中...")) << "visible from the start";
    EXPECT_FALSE(view->isAnimating()) << "but not animating until shown through setHidden";
    EXPECT_EQ(pf::Animator::shared().runningCount(), 0u);

    view->setHidden(true);
    EXPECT_FALSE(s.ui.findText("加载中..."));
    view->setHidden(false);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_FALSE(view->stop());
    EXPECT_EQ(pf::Animator::shared().runningCount(), 1u);
    EXPECT_DOUBLE_EQ(pf::Animator::shared().history().back().duration, 0.9);
    const double firstPass = view->lightFaceView()->alpha();

    // Showing a shown view starts no second loop.
    view->setHidden(false);
    EXPECT_EQ(pf::Animator::shared().runningCount(), 1u);

    // Pass after pass while shown.
    s.advance(0.91);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(pf::Animator::shared().runningCount(), 1u);
    EXPECT_NE(view->lightFaceView()->alpha(), firstPass) << "the face pulses";
    s.advance(0.9 * 5);
    EXPECT_EQ(pf::Animator::shared().runningCount(), 1u);

    view->setHidden(true);
    EXPECT_TRUE(view->stop());
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->lightFaceView()->alpha(), 1);
    s.advance(2);
    EXPECT_EQ(pf::Animator::shared().runningCount(), 0u);

    // Hidden and shown again within one turn: still one loop.
    view->setHidden(false);
    view->setHidden(true);
    view->setHidden(false);
    s.advance(0);
    s.advance(0.95);
    EXPECT_EQ(pf::Animator::shared().runningCount(), 1u);
    // Hiding a hidden view changes nothing.
    view->setHidden(true);
    view->setHidden(true);
    EXPECT_TRUE(view->isHidden());
    s.advance(1);
    EXPECT_EQ(pf::Animator::shared().runningCount(), 0u);
}

TEST(QBLoadingView, TakesTheTouchesOverTheScreen) {
    tk::TestScene s;
    int taps = 0;
    auto button = pf::Button::create(pf::ButtonType::Custom, {100, 300, 120, 40});
    button->setTitle("重试");
    button->addAction([&](pf::Control&) { ++taps; }, pf::ControlEvent::TouchUpInside);
    s.screen()->addSubview(button);
    auto view = QBLoadingView::initWithTitleText("登录中...");
    s.screen()->addSubview(view);
    EXPECT_FALSE(s.ui.tapText("重试"));
    EXPECT_EQ(taps, 0);
    view->setHidden(true);
    EXPECT_TRUE(s.ui.tapText("重试"));
    EXPECT_EQ(taps, 1);
}

TEST(QBLoadingView, LongCaptionShrinksDownToHalfSize) {
    tk::TestScene s;
    auto fits = QBLoadingView::initWithTitleText("正在努力加载中...");
    auto label = caption(*fits);
    EXPECT_LT(label->displayFont().size, 18);
    EXPECT_GT(label->displayFont().size, 9);
    EXPECT_LE(pf::TextMetric::width(label->text(), label->displayFont()), 127);
    auto tooLong = QBLoadingView::initWithTitleText("正在非常非常非常努力地加载中，请稍候...");
    EXPECT_EQ(caption(*tooLong)->displayFont().size, 9);
}

TEST(QBLoadingView, BandForm) {
    tk::TestScene s;
    auto band0 = QBLoadingView::initWithFrame({0, 0, 320, 60}, 0, "网络无法连接!");
    EXPECT_EQ(band0->alpha(), 0);
    auto band = band0->subviews().front();
    EXPECT_EQ(band->frame(), pf::Rect(0, 0, 320, 60));
    EXPECT_EQ(band->backgroundColor(), pf::Color::rgb(68, 140, 203));
    EXPECT_DOUBLE_EQ(band->alpha(), 0.8);
    auto text = std::dynamic_pointer_cast<pf::Label>(band->subviews().back());
    EXPECT_EQ(text->text(), "网络无法连接!");
    EXPECT_EQ(text->frame(), pf::Rect(0, 21, 320, 18));

    auto band2 = QBLoadingView::initWithFrame({0, 0, 320, 60}, 2, "随便");
    auto more = std::dynamic_pointer_cast<pf::Label>(band2->subviews().front()->subviews().back());
    EXPECT_EQ(more->text(), "加载更多...");
    EXPECT_EQ(more->textColor(), pf::Color::whiteColor());
    EXPECT_EQ(more->frame().x(), 177);
    EXPECT_EQ(band2->subviews().front()->backgroundColor(), pf::Color::rgb(235, 235, 235));

    auto other = QBLoadingView::initWithFrame({0, 0, 320, 60}, 5, "无");
    EXPECT_TRUE(other->subviews().empty());
    EXPECT_EQ(other->alpha(), 1);
}

} // namespace qb_loading_view_test
