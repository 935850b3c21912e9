/*
 * Checks the failed-request placeholder view. Its frame, picture and refresh button follow the
 * device idiom unless a show type is passed. Its refresh button runs a retry block only once one
 * is set.
 */
#include "widgets/QBRequesFailedView.h"

#include "testkit/TestEnvironment.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

namespace qb_reques_failed_view_test {

// An explicit showType overrides the idiom. A tablet given false gets the phone picture and
// button, and a phone given true gets the tablet ones, as the last two cases show.
TEST(QBRequesFailedView, LayoutsByIdiomAndType) {
    struct Case {
        bool tabletDevice;
        std::optional<bool> showType; // nullopt: the idiom's layout
        pf::Rect frame;
        pf::Rect picture;
        std::string pictureName;
        pf::Rect button;
        std::string buttonName;
    };
    // clang-format off
    const Case cases[] = {
        {false, std::nullopt, {0, 64, 320, 504}, {82.5, 138.5, 155, 227}, "request_failed_bg.png",
         {166.5, 138.5, 54, 30}, "request_failed_btn_refresh.png"},
        {true, std::nullopt, {0, 0, 916, 698}, {250.5, 208.5, 415, 281}, "ipad_request_failed_bg.png",
         {583.5, 326.5, 82, 31}, "ipad_request_failed_btn_refresh.png"},
        {true, false, {0, 0, 320, 504}, {82.5, 138.5, 155, 227}, "request_failed_bg.png", {166.5, 138.5, 54, 30},
         "request_failed_btn_refresh.png"},
        {false, true, {0, 0, 916, 698}, {250.5, 208.5, 415, 281}, "ipad_request_failed_bg.png",
         {583.5, 326.5, 82, 31}, "ipad_request_failed_btn_refresh.png"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictureName);
        // A fresh environment is built for each case so the phone-or-tablet flag is in force
        // before the view is created.
        tk::TestEnvironment t(tk::serving("", c.tabletDevice));
        auto view = c.showType ? QBRequesFailedView::initWithFrame(c.frame, *c.showType)
                               : QBRequesFailedView::initWithFrame(c.frame);
        EXPECT_TRUE(view->backgroundColor().isClear());
        EXPECT_EQ(view->pictureView()->frame(), c.picture);
        EXPECT_EQ(view->pictureView()->image()->name(), c.pictureName);
        EXPECT_EQ(view->refreshButton()->frame(), c.button);
        EXPECT_EQ(view->refreshButton()->image(pf::ControlState::Normal)->name(), c.buttonName);
    }
}

// The view must be on the screen so the tap helper can find the button by name. The first tap,
// made before any block is set, still has to succeed and do nothing.
TEST(QBRequesFailedView, RefreshButtonRunsTheRetryBlockWhenSet) {
    tk::TestScene s;
    auto view = QBRequesFailedView::initWithFrame({0, 64, 320, 504});
    s.screen()->addSubview(view);

    EXPECT_TRUE(s.ui.tapName("refreshButton")) << "without a block nothing happens";
    int retries = 0;
    // The block captures retries by reference and is counted once per tap, so two taps must give
    // exactly 2.
    view->setRefreshButtonBlock([&] { ++retries; });
    EXPECT_TRUE(s.ui.tapName("refreshButton"));
    EXPECT_TRUE(s.ui.tapName("refreshButton"));
    EXPECT_EQ(retries, 2);
    EXPECT_EQ(view->superview(), s.screen().get()) << "it never removes itself";
}

} // namespace qb_reques_failed_view_test
