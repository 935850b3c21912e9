/*
 * Tests the paged gallery that shows one day per page, on its own with a Days delegate. The
 * gallery keeps one page view per page in a ring of slots. As the current page moves by one, the
 * view at one end goes to the other and is refilled by asking the delegate for its day when that
 * page exists. Only the views on and near the current page fill their tables. GalleryScene places
 * the gallery, and start() sets the delegate before the first page. Tests then drag, jump and
 * swipe the scroll view and read the current page, slot titles, listing days and the delegate's
 * counters.
 */
#include "media/FTGalleryView.h"

#include "platform/foundation/TimeZone.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace theatre_gallery_test {

// Page i is day i after 2015-03-01 (Beijing time) with i shows counted but none listed.
class Days : public FTGalleryViewDelegate {
public:
    static constexpr double kFirstDay = 1425139200; // 2015-03-01 00:00 +08:00

    // Returned as is, so a negative count reaches the gallery, as the last tests need.
    int64_t numberImagesInGallery(FTGalleryView&) override { return count; }
    // Each call is counted in asked so tests can see how many refills a move costs; index 3 gives
    // kFirstDay + 3 × 86400.
    QBStage galleryImage(FTGalleryView&, size_t index) override {
        ++asked;
        QBStage stage;
        stage.date = kFirstDay + 86400.0 * static_cast<double>(index);
        if (listed) {
            stage.showcount = 1;
            stage.showlist.push_back({});
            stage.showlist.back().title = "锁麟囊";
        }
        return stage;
    }
    void galleryDidStopSlideShow(FTGalleryView&) override {}
    // Counts the gallery's reports that scrolling came to rest.
    void pageScrollDidEnd(FTGalleryView&) override { ++ends; }

    int64_t count = 101;
    // Each day lists one show.
    bool listed = false;
    int asked = 0;
    int ends = 0;
};

struct GalleryScene : tk::TestScene {
    explicit GalleryScene(bool tablet = false) : tk::TestScene({.tablet = tablet}) {
        pf::TimeZone::setDefault("Asia/Shanghai");
        // The tablet gallery is 939 × 570 at y 70; the phone one is 292 wide at x 14.
        gallery = FTGalleryView::initWithFrame(tablet ? pf::Rect{0, 70, 939, 570} : pf::Rect{14, 115, 292, 568});
        screen()->addSubview(gallery);
    }
    // The delegate is set before the page, and the page control is turned off, which the geometry
    // test sees as hidden.
    void start(int64_t page) {
        gallery->setDelegate(days);
        gallery->setPageControlEnabled(false);
        gallery->setCurrentPage(page, false);
    }
    // The title shown by the view in ring slot k.
    std::string slotTitle(size_t k) const { return gallery->innerScrollViews()[k]->titlelabel()->text(); }
    // Formats the day with its full Chinese weekday, the phone's one-line title.
    std::string dayTitle(int day) const {
        return pf::DateFormatter("yyyy/MM/dd EEEE", "zh_CN").format(Days::kFirstDay + 86400.0 * day);
    }
    // The days whose pages list their show, in order.
    std::vector<int64_t> listingDays() const {
        std::vector<int64_t> out;
        for (const auto& page : gallery->innerScrollViews()) {
            if (page->uitableView()->numberOfRowsInSection(0) > 0) {
                // Ring slots are not in page order, so each listing day is read back from its date
                // and the list is sorted; a date of kFirstDay + 51 days gives 51.
                out.push_back(static_cast<int64_t>((page->qbstage().date - Days::kFirstDay) / 86400));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void dragTo(double x) {
        auto& scroll = *gallery->scrollView();
        // A drag begins only once, so repeated calls continue the same gesture.
        if (!scroll.isDragging()) ui.beginDrag(scroll);
        ui.dragTo(scroll, {x, 0});
    }

    std::shared_ptr<Days> days = std::make_shared<Days>();
    std::shared_ptr<FTGalleryView> gallery;
};

TEST(TheatreGallery, GeometryOnPhoneAndTablet) {
    struct Case {
        bool tablet;
        pf::Rect scrollFrame;
        double pageWidth;
        double pitch;
        bool paging;
    };
    // The scroll view reaches 10 points past each side of the gallery, which puts 20 points
    // between pages. The phone's pitch equals its 312-point scroll width with paging on, while the
    // tablet's 333 is less than its 959 and paging is off.
    const Case cases[] = {
        {false, {-10, 0, 312, 528}, 292, 312, true},
        {true, {-10, 20, 959, 530}, 313, 333, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        GalleryScene s(c.tablet);
        s.start(50);
        const auto& scroll = *s.gallery->scrollView();
        EXPECT_EQ(scroll.frame(), c.scrollFrame);
        EXPECT_EQ(scroll.isPagingEnabled(), c.paging);
        EXPECT_DOUBLE_EQ(scroll.decelerationRate(), 0.01);
        EXPECT_DOUBLE_EQ(s.gallery->pagePitch(), c.pitch);
        EXPECT_EQ(scroll.contentSize(), (pf::Size{c.pitch * 101, c.scrollFrame.height()}));
        EXPECT_EQ(scroll.contentOffset(), (pf::Point{c.pitch * 50, 0}));
        for (int page : {0, 50, 100}) {
            // Page p sits at p × pitch + 10; page 50 on the phone is at 15610.
            EXPECT_EQ(s.gallery->innerScrollViews()[static_cast<size_t>(page)]->frame(),
                      (pf::Rect{c.pitch * page + 10, 0, c.pageWidth, c.scrollFrame.height()}));
        }
        EXPECT_TRUE(s.gallery->pageControl()->isHidden());
    }
}

TEST(TheatreGallery, OnlyPagesInViewOrNextToItListTheirShows) {
    struct Case {
        bool tablet;
        int64_t start;
        std::vector<int64_t> atStart, afterStep, afterJump;
    };
    // The phone lists the current page and one on each side; the tablet lists from one before the
    // current page to three after it, 48 to 52 when starting from 49.
    const Case cases[] = {
        {false, 50, {49, 50, 51}, {50, 51, 52}, {19, 20, 21}},
        {true, 49, {48, 49, 50, 51, 52}, {49, 50, 51, 52, 53}, {19, 20, 21, 22, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        GalleryScene s(c.tablet);
        s.days->listed = true;
        s.start(c.start);
        EXPECT_EQ(s.listingDays(), c.atStart);
        // Every page holds its day but the one before the first on the tablet.
        const auto& pages = s.gallery->innerScrollViews();
        EXPECT_EQ(
            std::count_if(pages.begin(), pages.end(), [](const auto& page) { return page->qbstage().showcount == 1; }),
            c.tablet ? 100 : 101);
        // Dragging one pitch on, without letting go, already moves the listing window one page.
        s.dragTo(s.gallery->pagePitch() * static_cast<double>(c.start + 1));
        EXPECT_EQ(s.listingDays(), c.afterStep);
        auto& scroll = *s.gallery->scrollView();
        s.ui.endDrag(scroll);
        s.ui.settle(scroll);
        // A jump moves the listing window at once.
        s.gallery->setCurrentPage(20, false);
        EXPECT_EQ(s.listingDays(), c.afterJump);
        auto row = s.gallery->innerScrollViews()[50]->uitableView()->cellForRowAtIndexPath(pf::IndexPath::forRow(0, 0));
        ASSERT_TRUE(row);
        // The row's cell is really in the view tree, not only returned by the table.
        EXPECT_FALSE(s.ui.findAll([&](const pf::View& v) { return &v == row.get(); }).empty());
    }
}

TEST(TheatreGallery, RingMovesOneViewPerStepAndRefillsItOnTheWayBack) {
    GalleryScene s;
    s.start(50);
    // After a jump the ring is centred, so slot k holds page k while page 50 is current.
    for (int k : {0, 50, 100}) EXPECT_EQ(s.slotTitle(static_cast<size_t>(k)), s.dayTitle(k));
    const auto firstView = s.gallery->innerScrollViews().front();
    const double u = s.gallery->pagePitch();

    s.dragTo(51 * u);
    EXPECT_EQ(s.gallery->currentPage(), 51);
    // Page 101 does not exist: the moved view keeps page 0's day beyond the content.
    EXPECT_EQ(s.gallery->innerScrollViews().back(), firstView);
    // Moved past the last page, the view lies one pitch after page 100.
    EXPECT_EQ(firstView->frame().x(), 101 * u + 10);
    EXPECT_EQ(s.slotTitle(100), s.dayTitle(0));

    s.dragTo(50 * u);
    EXPECT_EQ(s.gallery->currentPage(), 50);
    EXPECT_EQ(s.gallery->innerScrollViews().front(), firstView);
    // Back on page 50, the view returns to the front at x 10 and is refilled with page 0.
    EXPECT_EQ(firstView->frame().x(), 10);
    EXPECT_EQ(s.slotTitle(0), s.dayTitle(0));
}

TEST(TheatreGallery, OneNotificationMovesOnePageAndLaterOnesCatchUp) {
    GalleryScene s;
    s.start(30);
    const double u = s.gallery->pagePitch();
    const int before = s.days->asked;
    // Each scroll notification moves at most one page, so the first drag three pages on reaches
    // only 31, and small later moves catch up.
    s.dragTo(33 * u);
    EXPECT_EQ(s.gallery->currentPage(), 31);
    s.dragTo(33 * u + 1);
    EXPECT_EQ(s.gallery->currentPage(), 32);
    s.dragTo(33 * u + 2);
    s.dragTo(33 * u + 3);
    EXPECT_EQ(s.gallery->currentPage(), 33);
    // Slot k now holds page current + k − 50, so slot 100 holds 33 + 50 = 83.
    EXPECT_EQ(s.slotTitle(100), s.dayTitle(83));
    EXPECT_EQ(s.days->asked - before, 3); // one refill per step
}

TEST(TheatreGallery, SkipsExactlyOneNotificationAfterItsOwnChange) {
    GalleryScene s;
    s.gallery->setDelegate(s.days);
    // The first layout leaves the offset where it was, so its skip waits for the next scroll.
    s.gallery->layoutIfNeeded();
    const double u = s.gallery->pagePitch();
    s.dragTo(u);
    // This first notification is the skipped one, so the page stays 0 though the offset is a full
    // pitch on.
    EXPECT_EQ(s.gallery->currentPage(), 0);
    s.dragTo(u + 1);
    EXPECT_EQ(s.gallery->currentPage(), 1);
}

TEST(TheatreGallery, SetCurrentPageClampsAndIgnoresTheCurrentPage) {
    struct Case {
        int64_t asked;
        int64_t shown;
    };
    // Requests outside 0..100 are held to the nearest end: −5 shows 0 and 500 shows 100.
    for (const Case& c : {Case{-5, 0}, Case{500, 100}, Case{70, 70}}) {
        SCOPED_TRACE(c.asked);
        GalleryScene s;
        s.start(50);
        s.gallery->setCurrentPage(c.asked, false);
        EXPECT_EQ(s.gallery->currentPage(), c.shown);
        EXPECT_EQ(s.gallery->scrollView()->contentOffset().x, s.gallery->pagePitch() * static_cast<double>(c.shown));
        // A jump recentres the ring, so slot 50 shows the page jumped to.
        EXPECT_EQ(s.slotTitle(50), s.dayTitle(static_cast<int>(c.shown)));
    }
    GalleryScene s;
    s.start(50);
    const int asked = s.days->asked;
    // Asking for the current page again fetches nothing, and a second later no rest has been
    // reported.
    s.gallery->setCurrentPage(50);
    EXPECT_EQ(s.days->asked, asked);
    s.advance(1);
    EXPECT_EQ(s.days->ends, 0);
}

TEST(TheatreGallery, TabletStartAtPage49LeavesSlotZeroEmptyAndHalfAPitchMovesNothing) {
    GalleryScene s(true);
    s.start(49);
    // Started at 49, the tablet leaves slot 0 without a day, so slot 1 holds page 0, with date and
    // weekday on separate labels.
    EXPECT_EQ(s.slotTitle(0), "");
    EXPECT_EQ(s.gallery->innerScrollViews()[0]->uitableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(s.gallery->innerScrollViews()[1]->titlelabel()->text(), "2015/03/01");
    EXPECT_EQ(s.gallery->innerScrollViews()[1]->showWeekLabel()->text(), "星期日");
    // 49 × 333 is 16317, and 16483 is 166 further, under half of 333, so the page stays 49; a full
    // pitch on reaches 50.
    s.dragTo(16483);
    EXPECT_EQ(s.gallery->currentPage(), 49);
    s.dragTo(16317 + 333);
    EXPECT_EQ(s.gallery->currentPage(), 50);
}

TEST(TheatreGallery, NegativeCountCountsAsNone) {
    GalleryScene s;
    // A count of −3 acts as 0: page 0, no pages, no content width and no delegate calls.
    s.days->count = -3;
    s.start(50);
    EXPECT_EQ(s.gallery->currentPage(), 0);
    EXPECT_EQ(s.gallery->pageControl()->numberOfPages(), 0);
    EXPECT_EQ(s.gallery->scrollView()->contentSize().width, 0);
    EXPECT_EQ(s.days->asked, 0);
}

TEST(TheatreGallery, ReportsRestOncePerDecelerationAndAnimatedChangeOnly) {
    GalleryScene s;
    s.start(50);
    s.advance(1);
    const double u = s.gallery->pagePitch();
    auto& scroll = *s.gallery->scrollView();

    ASSERT_TRUE(s.ui.drag(scroll, {51 * u, 0})); // let go at rest on a page
    s.ui.settle(scroll);
    // Letting go at rest starts no deceleration, so nothing is reported.
    EXPECT_EQ(s.days->ends, 0);
    EXPECT_EQ(s.gallery->currentPage(), 51);

    ASSERT_TRUE(s.ui.swipeToPage(scroll, 52));
    // A swipe decelerates onto page 52 and reports once.
    EXPECT_EQ(s.days->ends, 1);
    EXPECT_EQ(s.gallery->currentPage(), 52);

    // An animated jump of three pages arrives caught up.
    scroll.setContentOffset({55 * u, 0}, true);
    s.ui.settle(scroll);
    // The animated change is the second report.
    EXPECT_EQ(s.days->ends, 2);
    EXPECT_EQ(s.gallery->currentPage(), 55);
}

} // namespace theatre_gallery_test
