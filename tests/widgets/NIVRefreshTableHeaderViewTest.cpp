/*
 * Exercises NIVRefreshTableHeaderView, a pull-to-refresh header placed above a scroll view's
 * content, through the path screens use: ListOwner forwards scroll callbacks to the header and
 * answers the loading and last-updated questions. The List fixture builds a 480-high header at y
 * -480 in a scroll view tagged 7, with the default time zone set to Asia/Shanghai so time lines
 * come out predictably. Tests cover layout, the 65-point threshold between normal, pulling and
 * loading, the 60-point top inset held while loading, closing after loading ends, the stored
 * last-refresh line, and a face-image variant chosen by device idiom.
 */
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/NIVRefreshTableFooterView.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animator.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <vector>

namespace niv_refresh_table_header_view_test {

// A list owner as the screens write it: forwards its scroll callbacks to the header and
// reloads when told.
class ListOwner : public pf::ScrollViewDelegate, public NIVRefreshTableDelegate {
public:
    std::shared_ptr<NIVRefreshTableHeaderView> header;
    std::shared_ptr<NIVRefreshTableFooterView> footer;
    int triggers = 0;
    std::vector<int> taggedTriggers;
    bool loading = false;
    // Returned as the last-updated date; left empty, the owner reports none.
    std::optional<double> lastUpdated;

    // Each forward is guarded, so this owner serves a header, a footer or both.
    void scrollViewDidScroll(pf::ScrollView& s) override {
        if (header) header->nivRefreshScrollViewDidScroll(s);
        if (footer) footer->nivRefreshScrollViewDidScroll(s);
    }
    void scrollViewDidEndDragging(pf::ScrollView& s, bool) override {
        if (header) header->nivRefreshScrollViewDidEndDragging(s);
        if (footer) footer->nivRefreshScrollViewDidEndDragging(s);
    }
    void nivRefreshTableDidTriggerRefresh(int) override {
        ++triggers;
        loading = true;
    }
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return loading; }
    // Records the tag sent with each trigger; with List it must be the scroll view's tag 7.
    void nivRefreshTableDidTriggerRefreshTag(int, int tag) override { taggedTriggers.push_back(tag); }
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View&) override { return lastUpdated; }
};

// Answers only the two required operations.
class PlainOwner : public pf::ScrollViewDelegate, public NIVRefreshTableDelegate {
public:
    std::shared_ptr<NIVRefreshTableHeaderView> header;
    void scrollViewDidScroll(pf::ScrollView& s) override { header->nivRefreshScrollViewDidScroll(s); }
    void scrollViewDidEndDragging(pf::ScrollView& s, bool) override { header->nivRefreshScrollViewDidEndDragging(s); }
    void nivRefreshTableDidTriggerRefresh(int) override {}
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return false; }
};

struct List {
    tk::TestEnvironment t;
    std::shared_ptr<pf::ScrollView> scroll = pf::ScrollView::create({0, 0, 320, 480});
    std::shared_ptr<ListOwner> owner = std::make_shared<ListOwner>();
    std::shared_ptr<NIVRefreshTableHeaderView> header;

    List() {
        // The zone is set before the header exists, so a time of 10:00 UTC is shown as 18:00.
        pf::TimeZone::setDefault("Asia/Shanghai");
        scroll->setContentSize({320, 2000});
        scroll->setTag(7);
        // Spanning y -480 to 0, the header ends where the content starts and only comes into view
        // when the content is pulled down.
        header = NIVRefreshTableHeaderView::initWithFrame({0, -480, 320, 480});
        header->setDelegate(owner);
        scroll->addSubview(header);
        scroll->setDelegate(owner);
        owner->header = header;
    }
    // The user pulls the content down by `distance` points (and holds).
    void pull(double distance) {
        scroll->beginDragging();
        // Dragging in two steps makes the header see a middle position before the final one, as a
        // real drag would.
        scroll->dragTo({0, -distance / 2});
        scroll->dragTo({0, -distance});
    }
    void release() { scroll->endDragging(); }
    double topInset() const { return scroll->contentInset().top; }
};

// Looks only at the most recent animation in the shared Animator's history, and answers false when
// none has run.
bool lastAnimationLasted(double seconds) {
    const auto& history = pf::Animator::shared().history();
    return !history.empty() && history.back().duration == seconds;
}

TEST(NIVRefreshTableHeaderView, ArrowVariantLayout) {
    List l;
    auto& h = *l.header;
    // The time label sits at y 450, 30 points above the header's bottom edge.
    EXPECT_EQ(h.lastUpdatedLabel()->frame(), pf::Rect(0, 450, 320, 20));
    EXPECT_EQ(h.lastUpdatedLabel()->font(), pf::Font::systemFont(12));
    EXPECT_EQ(h.lastUpdatedLabel()->textColor(), pf::Color::whiteColor());
    // The loading band fills the bottom 65 points, y 415 to 480, the same 65 as the pull
    // threshold.
    EXPECT_EQ(h.loadView()->frame(), pf::Rect(0, 415, 320, 65));
    EXPECT_EQ(h.loadView()->backgroundColor(), pf::Color::rgb(235, 235, 235));
    EXPECT_EQ(h.loadView()->titLabel()->text(), "刷新中...");
    EXPECT_EQ(h.arrowImage()->frame(), pf::Rect(25, 415, 30, 55));
    EXPECT_EQ(h.arrowImage()->image()->name(), "blueArrow.png");
    // Label, then the band over it, then the arrow.
    ASSERT_EQ(h.subviews().size(), 3u);
    // Index 1 confirms that the band lies between the label and the arrow.
    EXPECT_EQ(h.subviews()[1], h.loadView());
    EXPECT_EQ(h.state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_EQ(h.autoresizingMask(), pf::Autoresizing::FlexibleWidth);
}

TEST(NIVRefreshTableHeaderView, ReleaseBelowTheThresholdDoesNothingAndAtItTriggersOnce) {
    struct Case {
        double distance;
        int stateWhileHeld;
        int triggers;
        int stateAfter;
        double inset;
    };
    // 64 stays below the threshold; 65 triggers on release without turning the arrow; 90 turns it
    // and triggers. Every triggering case leaves a 60-point top inset.
    const Case cases[] = {
        {64, NIVRefreshTableHeaderView::kNormal, 0, NIVRefreshTableHeaderView::kNormal, 0},
        // At exactly 65 the arrow has not turned, but letting go triggers.
        {65, NIVRefreshTableHeaderView::kNormal, 1, NIVRefreshTableHeaderView::kLoading, 60},
        {90, NIVRefreshTableHeaderView::kPulling, 1, NIVRefreshTableHeaderView::kLoading, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        List l;
        l.pull(c.distance);
        EXPECT_EQ(l.header->state(), c.stateWhileHeld);
        // The arrow is turned by pi only while the header is pulling, and is unturned otherwise.
        EXPECT_EQ(l.header->arrowImage()->transform().rotation,
                  c.stateWhileHeld == NIVRefreshTableHeaderView::kPulling ? std::numbers::pi : 0);
        l.release();
        EXPECT_EQ(l.owner->triggers, c.triggers);
        EXPECT_EQ(l.header->state(), c.stateAfter);
        EXPECT_EQ(l.topInset(), c.inset);
        if (c.triggers) {
            EXPECT_TRUE(lastAnimationLasted(0.2));
            EXPECT_EQ(l.owner->taggedTriggers, std::vector<int>{7});
            EXPECT_TRUE(l.header->arrowImage()->isHidden());
            EXPECT_NE(l.header->loadView()->loadImage()->layer().animationForKey("rotationAnimation"), nullptr);
        }
        // A second later the content rests at -60 after a trigger, showing the inset, or back at 0
        // otherwise, and no further trigger has fired.
        l.t.advance(1);
        EXPECT_EQ(l.scroll->contentOffset().y, c.triggers ? -60 : 0);
        EXPECT_EQ(l.owner->triggers, c.triggers);
    }
}

TEST(NIVRefreshTableHeaderView, DraggingBackAboveTheThresholdTurnsTheArrowBack) {
    List l;
    l.pull(80);
    EXPECT_EQ(l.header->state(), NIVRefreshTableHeaderView::kPulling);
    // Going back to 40 points, inside the threshold, turns the arrow back to identity in a 0.18 s
    // animation, and releasing there triggers nothing.
    l.scroll->dragTo({0, -40});
    EXPECT_EQ(l.header->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_EQ(l.header->arrowImage()->transform(), pf::Transform::identity());
    EXPECT_TRUE(lastAnimationLasted(0.18));
    l.release();
    EXPECT_EQ(l.owner->triggers, 0);
}

TEST(NIVRefreshTableHeaderView, WhileTheOwnerIsLoadingAPullNeitherTurnsNorTriggers) {
    List l;
    l.owner->loading = true; // a first load running
    // While the owner reports loading, even 120 points never reaches pulling, and releasing adds
    // no inset.
    l.pull(120);
    EXPECT_EQ(l.header->state(), NIVRefreshTableHeaderView::kNormal);
    l.release();
    EXPECT_EQ(l.owner->triggers, 0);
    EXPECT_EQ(l.topInset(), 0);
}

TEST(NIVRefreshTableHeaderView, ScrollingWhileLoadingKeepsTheInsetWithinSixty) {
    List l;
    l.pull(70);
    l.release();
    l.t.advance(1);
    ASSERT_EQ(l.topInset(), 60);
    // While loading, the top inset follows the pull but is clamped between 0 and 60: a pull to
    // -150 gives 60, -25 gives 25, and 200 gives 0.
    l.pull(150); // further down: never more than 60
    EXPECT_EQ(l.topInset(), 60);
    l.scroll->dragTo({0, -25});
    EXPECT_EQ(l.topInset(), 25);
    l.scroll->dragTo({0, 200}); // content scrolled up: the header is out of sight
    EXPECT_EQ(l.topInset(), 0);
    // Releasing at -60 restores the full 60 inset without a second trigger, since the header is
    // still loading.
    l.scroll->dragTo({0, -60});
    l.release();
    l.t.advance(1);
    EXPECT_EQ(l.topInset(), 60);
    EXPECT_EQ(l.owner->triggers, 1);
    EXPECT_EQ(l.header->state(), NIVRefreshTableHeaderView::kLoading);
}

TEST(NIVRefreshTableHeaderView, FinishingClosesInAThirdOfASecondAndStoresTheTimeLine) {
    List l;
    l.pull(70);
    l.release();
    l.t.advance(1);
    l.owner->loading = false;
    l.owner->lastUpdated = l.t.env().now(); // 10:00 UTC
    // Finishing closes in 0.3 s, shows the arrow again, stops the spinner, and writes the 18:00
    // time line to both the label and the defaults key.
    l.header->nivRefreshScrollViewDataSourceDidFinishedLoading(*l.scroll);
    EXPECT_TRUE(lastAnimationLasted(0.3));
    EXPECT_EQ(l.topInset(), 0);
    EXPECT_EQ(l.scroll->contentOffset().y, 0);
    EXPECT_EQ(l.header->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_FALSE(l.header->arrowImage()->isHidden());
    EXPECT_EQ(l.header->loadView()->loadImage()->layer().animationKeys().size(), 0u);
    EXPECT_EQ(l.header->lastUpdatedLabel()->text(), "最近更新 18:00");
    EXPECT_EQ(pf::UserDefaults::standard().stringForKey("NIVRefreshTableView_LastRefresh"), "最近更新 18:00");

    // Sent twice: still normal with zero insets.
    l.header->nivRefreshScrollViewDataSourceDidFinishedLoading(*l.scroll);
    // A repeat finish is harmless: the state stays normal and the insets stay zero.
    l.t.advance(1);
    EXPECT_EQ(l.header->state(), NIVRefreshTableHeaderView::kNormal);
    EXPECT_EQ(l.scroll->contentInset(), pf::EdgeInsets{});

    // The next pull works again.
    l.pull(70);
    l.release();
    // A fresh pull after finishing triggers again, bringing the count to 2.
    EXPECT_EQ(l.owner->triggers, 2);
}

TEST(NIVRefreshTableHeaderView, TheTimeLineIsInTheDefaultsFileOnceTheTurnEnds) {
    List l;
    // 120 seconds after 18:00 in Shanghai gives the 18:02 line.
    l.owner->lastUpdated = l.t.env().now() + 120; // 18:02 in Shanghai
    l.header->refreshLastUpdatedDate();
    // advance(0) ends the current turn, after which the defaults file on disk holds the line and
    // is parsed as JSON to check it.
    l.t.advance(0);
    const auto stored = pf::Files::readFile(pf::UserDefaults::standard().filePath());
    ASSERT_TRUE(stored);
    EXPECT_EQ(pf::textAt(*pf::parseJSON(*stored), "NIVRefreshTableView_LastRefresh"), "最近更新 18:02");
}

// PlainOwner does not answer the last-updated question, so finishing empties the label, which was
// set to 09:00 first, and stores no key.
TEST(NIVRefreshTableHeaderView, AnOwnerWithoutALastUpdateDateEmptiesTheTimeLine) {
    tk::TestEnvironment t;
    auto scroll = pf::ScrollView::create({0, 0, 320, 480});
    scroll->setContentSize({320, 2000});
    auto owner = std::make_shared<PlainOwner>();
    owner->header = NIVRefreshTableHeaderView::initWithFrame({0, -480, 320, 480});
    owner->header->setDelegate(owner);
    owner->header->lastUpdatedLabel()->setText("最近更新 09:00");
    scroll->setDelegate(owner);
    scroll->beginDragging();
    scroll->dragTo({0, -70});
    scroll->endDragging();
    EXPECT_EQ(owner->header->state(), NIVRefreshTableHeaderView::kLoading);
    owner->header->nivRefreshScrollViewDataSourceDidFinishedLoading(*scroll);
    EXPECT_EQ(owner->header->lastUpdatedLabel()->text(), "");
    EXPECT_FALSE(pf::UserDefaults::standard().hasKey("NIVRefreshTableView_LastRefresh"));
}

// Setting loading without any pull still hides the arrow and adds the spin: a cumulative
// z-rotation by pi every 0.5 s, repeated 100000 times.
TEST(NIVRefreshTableHeaderView, SettingLoadingDirectlyShowsTheSpinner) {
    List l;
    l.header->setState(NIVRefreshTableHeaderView::kLoading);
    EXPECT_TRUE(l.header->arrowImage()->isHidden());
    const auto* spin = l.header->loadView()->loadImage()->layer().animationForKey("rotationAnimation");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->keyPath, "transform.rotation.z");
    EXPECT_EQ(spin->toValue, std::numbers::pi);
    EXPECT_EQ(spin->duration, 0.5);
    EXPECT_TRUE(spin->cumulative);
    EXPECT_EQ(spin->repeatCount, 100000);
}

TEST(NIVRefreshTableHeaderView, FaceVariantDefaultsByIdiomAndDarkFaceByState) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet);
        tk::TestEnvironmentOptions options;
        options.tablet = tablet;
        tk::TestEnvironment t(options);
        // With both images null, the background and face images are picked by idiom: clear with
        // tablet images on a tablet, red with phone images otherwise.
        auto h = NIVRefreshTableHeaderView::initWithFrame({0, -300, 320, 300}, nullptr, nullptr);
        EXPECT_EQ(h->backgroundColor(), tablet ? pf::Color::clear() : pf::Color::rgb(159, 26, 42));
        EXPECT_EQ(h->lightFace()->image()->name(), tablet ? "ipad_lightface.png" : "lightface.png");
        EXPECT_EQ(h->darkFace()->image()->name(), tablet ? "ipad_darkface.png" : "darkface.png");
        // The 38-point-wide dark face starts at x 141, so it is centred in 320, and it ends at y
        // 291, 9 points above the header's bottom.
        EXPECT_EQ(h->darkFace()->frame(), pf::Rect(141, 244, 38, 47));
        EXPECT_EQ(h->subviews().back(), h->darkFace());
        // The dark face is hidden in normal and shown in pulling and loading, so it sits last
        // among the subviews, above the light face.
        EXPECT_EQ(h->darkFace()->alpha(), 0);
        h->setState(NIVRefreshTableHeaderView::kPulling);
        EXPECT_EQ(h->darkFace()->alpha(), 1);
        h->setState(NIVRefreshTableHeaderView::kLoading);
        EXPECT_EQ(h->darkFace()->alpha(), 1);
        h->setState(NIVRefreshTableHeaderView::kNormal);
        EXPECT_EQ(h->darkFace()->alpha(), 0);
    }
    tk::TestEnvironment t;
    auto light = pf::Image::withColor(pf::Color::whiteColor());
    // A light image passed in is used as given instead of the idiom default.
    auto h = NIVRefreshTableHeaderView::initWithFrame({0, -300, 320, 300}, light, nullptr);
    EXPECT_EQ(h->lightFace()->image(), light);
}

} // namespace niv_refresh_table_header_view_test
