/*
 * Drives NIVRefreshTableFooterView with a real scroll view: LoadMoreOwner forwards the scroll
 * view's drag callbacks to the footer and answers its delegate questions. Pulling past the bottom
 * of the content moves the footer from normal to pulling, and releasing there moves it to loading.
 * The test then checks that the footer holds the list open with a bottom inset and closes it when
 * told that loading finished.
 */
#include "widgets/NIVRefreshTableFooterView.h"

#include "platform/ui/Animator.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

namespace niv_refresh_table_footer_view_test {

class LoadMoreOwner : public pf::ScrollViewDelegate, public NIVRefreshTableDelegate {
public:
    std::shared_ptr<NIVRefreshTableFooterView> footer;
    // triggers counts load requests; loading is what the footer is told when it asks whether the
    // owner is busy.
    int triggers = 0;
    bool loading = false;
    void scrollViewDidScroll(pf::ScrollView& s) override { footer->nivRefreshScrollViewDidScroll(s); }
    void scrollViewDidEndDragging(pf::ScrollView& s, bool) override { footer->nivRefreshScrollViewDidEndDragging(s); }
    void nivRefreshTableDidTriggerRefresh(int) override {
        ++triggers;
        loading = true;
    }
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return loading; }
};

TEST(NIVRefreshTableFooterView, PullingPastTheBottomLoadsMoreAndHoldsTheListOpen) {
    tk::TestEnvironment t;
    auto scroll = pf::ScrollView::create({0, 0, 320, 480});
    scroll->setContentSize({320, 1000}); // the last offset is 520
    auto owner = std::make_shared<LoadMoreOwner>();
    // The footer starts at y 1000, the end of the content, with the same height as the scroll
    // view.
    owner->footer = NIVRefreshTableFooterView::initWithFrame({0, 1000, 320, 480});
    owner->footer->setDelegate(owner);
    scroll->addSubview(owner->footer);
    scroll->setDelegate(owner);

    EXPECT_EQ(owner->footer->backgroundColor(), pf::Color::rgb(226, 231, 237));
    EXPECT_TRUE(owner->footer->loadView()->isHidden());
    EXPECT_EQ(owner->footer->loadView()->frame(), pf::Rect(0, 430, 320, 20));
    EXPECT_EQ(owner->footer->arrowImage()->frame(), pf::Rect(25, 20, 30, 55));

    scroll->beginDragging();
    // 585 is the last offset 520 plus 65, so exactly 65 past the end does not yet pull; 600 is 80
    // past and does.
    scroll->dragTo({0, 585}); // 65 past the end: not yet
    EXPECT_EQ(owner->footer->state(), NIVRefreshTableFooterView::kNormal);
    scroll->dragTo({0, 600});
    EXPECT_EQ(owner->footer->state(), NIVRefreshTableFooterView::kPulling);
    // Dropping back to 40 past the end returns the footer to normal before the final pull.
    scroll->dragTo({0, 560});
    EXPECT_EQ(owner->footer->state(), NIVRefreshTableFooterView::kNormal);
    scroll->dragTo({0, 600});
    scroll->endDragging();
    EXPECT_EQ(owner->triggers, 1);
    EXPECT_EQ(owner->footer->state(), NIVRefreshTableFooterView::kLoading);
    // On trigger the footer adds a 65-point bottom inset over 0.2 s, so after a second the offset
    // rests at 520 + 65 = 585.
    EXPECT_EQ(scroll->contentInset().bottom, 65);
    EXPECT_EQ(pf::Animator::shared().history().back().duration, 0.2);
    t.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 585);

    owner->loading = false;
    owner->footer->nivRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
    // Finishing animates the inset back to zero over 0.3 s and returns the footer to normal.
    EXPECT_EQ(pf::Animator::shared().history().back().duration, 0.3);
    EXPECT_EQ(scroll->contentInset(), pf::EdgeInsets{});
    EXPECT_EQ(owner->footer->state(), NIVRefreshTableFooterView::kNormal);
}

} // namespace niv_refresh_table_footer_view_test
