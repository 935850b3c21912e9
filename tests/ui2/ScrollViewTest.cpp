#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scroll_view_test {

// Writes down every report with the state the view is in when it arrives.
class Recorder : public pf::ScrollViewDelegate {
public:
    std::vector<std::string> events;
    std::function<void(pf::Point&)> changeTarget;
    std::shared_ptr<pf::View> zoomView;

    void scrollViewDidScroll(pf::ScrollView& s) override {
        events.push_back("scroll " + pf::describe(s.contentOffset()) + (s.isDragging() ? " dragging" : "") +
                         (s.isDecelerating() ? " decelerating" : ""));
    }
    void scrollViewWillBeginDragging(pf::ScrollView&) override { events.push_back("will-begin-dragging"); }
    void scrollViewWillEndDragging(pf::ScrollView&, pf::Point v, pf::Point& target) override {
        events.push_back("will-end-dragging target " + pf::describe(target));
        if (changeTarget) changeTarget(target);
    }
    void scrollViewDidEndDragging(pf::ScrollView&, bool decelerate) override {
        events.push_back(std::string("did-end-dragging ") + (decelerate ? "decelerate" : "stop"));
    }
    void scrollViewWillBeginDecelerating(pf::ScrollView&) override { events.push_back("will-begin-decelerating"); }
    void scrollViewDidEndDecelerating(pf::ScrollView& s) override {
        events.push_back("did-end-decelerating " + pf::describe(s.contentOffset()));
    }
    void scrollViewDidEndScrollingAnimation(pf::ScrollView& s) override {
        events.push_back("did-end-animation " + pf::describe(s.contentOffset()));
    }
    std::shared_ptr<pf::View> viewForZoomingInScrollView(pf::ScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(pf::ScrollView&, pf::View*) override { events.push_back("will-begin-zooming"); }
    void scrollViewDidZoom(pf::ScrollView& s) override { events.push_back("zoom " + pf::describe(s.zoomScale())); }
};

struct Fixture {
    tk::TestEnvironment t;
    std::shared_ptr<pf::ScrollView> scroll = pf::ScrollView::create({0, 0, 320, 400});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    Fixture() {
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(recorder);
    }
};

TEST(ScrollView, DragWithoutDecelerationReportsInOrderAndStops) {
    Fixture f;
    ASSERT_TRUE(f.scroll->beginDragging());
    f.scroll->dragTo({0, 50});
    f.scroll->dragTo({0, 120});
    f.scroll->endDragging({0, 0});
    f.t.advance(1);
    const std::vector<std::string> expected{"will-begin-dragging", "scroll (0,50) dragging", "scroll (0,120) dragging",
                                            "will-end-dragging target (0,120)", "did-end-dragging stop"};
    EXPECT_EQ(f.recorder->events, expected);
    EXPECT_FALSE(f.scroll->isDragging());
}

TEST(ScrollView, FlingDeceleratesToTheProjectedOffsetAndReportsTheEndLater) {
    Fixture f;
    f.scroll->beginDragging();
    f.scroll->dragTo({0, 100});
    f.scroll->endDragging({0, 1}); // one point per millisecond carries 499 points on
    EXPECT_TRUE(f.scroll->isDecelerating());
    const std::vector<std::string> soFar{
        "will-begin-dragging",         "scroll (0,100) dragging", "will-end-dragging target (0,599)",
        "did-end-dragging decelerate", "will-begin-decelerating", "scroll (0,599) decelerating"};
    EXPECT_EQ(f.recorder->events, soFar);
    f.t.advance(0.4);
    EXPECT_EQ(f.recorder->events.size(), soFar.size());
    f.t.advance(0.1);
    EXPECT_EQ(f.recorder->events.back(), "did-end-decelerating (0,599)");
    EXPECT_FALSE(f.scroll->isDecelerating());
}

TEST(ScrollView, PagingSnapsToTheNearestPageOrTheNextOneInTheFlingsDirection) {
    struct Case {
        double dragTo;
        double velocity;
        double page;
    };
    const std::vector<Case> cases{{150, 0, 0}, {170, 0, 320}, {100, 0.2, 320}, {500, -0.2, 320}, {620, 3, 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragTo);
        tk::TestEnvironment t;
        auto pager = pf::ScrollView::create({0, 0, 320, 400});
        pager->setContentSize({320 * 3, 400});
        pager->setPagingEnabled(true);
        auto recorder = std::make_shared<Recorder>();
        pager->setDelegate(recorder);
        pager->beginDragging();
        pager->dragTo({c.dragTo, 0});
        pager->endDragging({c.velocity, 0});
        t.advance(pf::ScrollView::kDecelerationDuration);
        EXPECT_EQ(pager->contentOffset(), (pf::Point{c.page, 0}));
        EXPECT_EQ(recorder->events.back(), "did-end-decelerating " + pf::describe(pf::Point{c.page, 0}));
    }
}

TEST(ScrollView, TheDelegateMayMoveTheTarget) {
    Fixture f;
    f.recorder->changeTarget = [](pf::Point& target) { target.y = 300; };
    f.scroll->beginDragging();
    f.scroll->dragTo({0, 100});
    f.scroll->endDragging({0, 0.1});
    f.t.advance(1);
    EXPECT_EQ(f.scroll->contentOffset(), (pf::Point{0, 300}));
}

TEST(ScrollView, PullingPastTheTopBouncesBackUnlessBouncingIsOff) {
    Fixture f;
    f.scroll->beginDragging();
    f.scroll->dragTo({0, -70});
    EXPECT_EQ(f.scroll->contentOffset().y, -70);
    f.scroll->endDragging();
    EXPECT_EQ(f.recorder->events[3], "did-end-dragging decelerate");
    f.t.advance(1);
    EXPECT_EQ(f.scroll->contentOffset().y, 0);

    f.scroll->setBounces(false);
    f.scroll->beginDragging();
    f.scroll->dragTo({0, -70});
    EXPECT_EQ(f.scroll->contentOffset().y, 0);
    f.scroll->dragTo({0, 5000});
    EXPECT_EQ(f.scroll->contentOffset().y, 1600);
}

TEST(ScrollView, InsetsSetDuringTheReleaseHoldTheViewOpen) {
    // A pull-to-refresh header opens a 60-point inset when the drag ends past its trigger.
    class Header : public Recorder {
    public:
        void scrollViewDidEndDragging(pf::ScrollView& s, bool decelerate) override {
            Recorder::scrollViewDidEndDragging(s, decelerate);
            if (s.contentOffset().y <= -65) s.setContentInset({60, 0, 0, 0});
        }
    };
    tk::TestEnvironment t;
    auto scroll = pf::ScrollView::create({0, 0, 320, 400});
    scroll->setContentSize({320, 200});
    scroll->setAlwaysBounceVertical(true);
    auto header = std::make_shared<Header>();
    scroll->setDelegate(header);
    scroll->beginDragging();
    scroll->dragTo({0, -80});
    scroll->endDragging();
    t.advance(1);
    EXPECT_EQ(scroll->contentOffset().y, -60);
    // Closing the inset outside a drag brings the content back.
    scroll->setContentInset({});
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST(ScrollView, ShortContentDoesNotScrollUnlessItAlwaysBounces) {
    Fixture f;
    f.scroll->setContentSize({320, 100});
    f.scroll->beginDragging();
    f.scroll->dragTo({0, 40});
    EXPECT_EQ(f.scroll->contentOffset().y, 0);
    f.scroll->endDragging();
    f.scroll->setAlwaysBounceVertical(true);
    f.scroll->beginDragging();
    f.scroll->dragTo({0, 40});
    EXPECT_EQ(f.scroll->contentOffset().y, 40);
}

TEST(ScrollView, AnimatedOffsetHoldsAtOnceAndReportsTheEndOfTheAnimation) {
    Fixture f;
    f.scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(f.scroll->contentOffset().y, 300);
    EXPECT_EQ(f.recorder->events, std::vector<std::string>{"scroll (0,300)"});
    f.t.advance(pf::ScrollView::kAnimationDuration);
    EXPECT_EQ(f.recorder->events.back(), "did-end-animation (0,300)");
    // The same offset again does nothing.
    f.scroll->setContentOffset({0, 300}, true);
    f.t.advance(1);
    EXPECT_EQ(f.recorder->events.size(), 2u);
    // A drag started during the animation takes over: no end of animation.
    f.scroll->setContentOffset({0, 0}, true);
    f.scroll->beginDragging();
    f.t.advance(1);
    EXPECT_NE(f.recorder->events.back(), "did-end-animation (0,0)");
}

TEST(ScrollView, OffsetChangesLayOutTheContentBeforeTheReport) {
    class Counting : public pf::ScrollView {
    public:
        using pf::ScrollView::ScrollView;
        static std::shared_ptr<Counting> create(const pf::Rect& frame) {
            return std::make_shared<Counting>(Token{}, frame);
        }
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    class Checker : public pf::ScrollViewDelegate {
    public:
        std::vector<int> seen;
        void scrollViewDidScroll(pf::ScrollView& s) override { seen.push_back(static_cast<Counting&>(s).layouts); }
    };
    tk::TestEnvironment t;
    auto scroll = Counting::create(pf::Rect{0, 0, 320, 400});
    scroll->setContentSize({320, 1000});
    scroll->layoutIfNeeded();
    auto checker = std::make_shared<Checker>();
    scroll->setDelegate(checker);
    const int before = scroll->layouts;
    scroll->setContentOffset({0, 10});
    scroll->setContentOffset({0, 20});
    EXPECT_EQ(checker->seen, (std::vector<int>{before + 1, before + 2}));
}

TEST(ScrollView, ZoomsTheDelegatesViewWithinItsLimits) {
    Fixture f;
    f.recorder->zoomView = pf::View::create({0, 0, 320, 400});
    f.scroll->addSubview(f.recorder->zoomView);
    f.scroll->setContentSize({320, 400});
    f.scroll->setMinimumZoomScale(1);
    f.scroll->setMaximumZoomScale(5);
    f.scroll->pinchTo(2);
    EXPECT_EQ(f.recorder->events.front(), "will-begin-zooming");
    EXPECT_EQ(f.recorder->events.back(), "zoom 2");
    EXPECT_EQ(f.scroll->contentSize(), (pf::Size{640, 800}));
    // The middle stays in the middle.
    EXPECT_EQ(f.scroll->contentOffset(), (pf::Point{160, 200}));
    f.scroll->setZoomScale(9, true);
    EXPECT_EQ(f.scroll->zoomScale(), 5);
    f.scroll->zoomToRect({0, 0, 160, 200}, false);
    EXPECT_EQ(f.scroll->zoomScale(), 2);
    EXPECT_EQ(f.scroll->contentOffset(), (pf::Point{0, 0}));
    // Without a view to zoom nothing changes.
    f.recorder->zoomView.reset();
    f.scroll->setZoomScale(3);
    EXPECT_EQ(f.scroll->zoomScale(), 2);
}

} // namespace scroll_view_test
