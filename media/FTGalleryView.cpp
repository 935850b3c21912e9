/*
 * Drives the ring of day pages inside one horizontal scroll view. The first layout pass runs
 * setupSubviews; layoutSubviewsWithSizeChecking then places the ring around m_contentOffsetIndex
 * and sizes the content for every day. Scroll notifications pass through trackScroll, which
 * rotates one page per call from one end of the ring to the other and refills it through
 * setImageAtIndex, then through listRowsNearView. m_passDidScroll marks a notification raised by
 * the gallery's own size or offset change so trackScroll skips it.
 */
#include "media/FTGalleryView.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

// The date title "2015/03/08 星期日": the tablet shows the date and the weekday apart.
void splitTitle(const std::string& text, std::string& date, std::string& weekday) {
    // Without a blank the whole text becomes the date and the weekday is empty.
    const size_t blank = text.find(' ');
    date = text.substr(0, blank);
    weekday = blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

int pageControlNumber(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX)); }

} // namespace

std::shared_ptr<FTGalleryView> FTGalleryView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<FTGalleryView>(Token{}, frame);
}

pf::View* FTGalleryView::hitTest(pf::Point point, const pf::Event* event) {
    // Only a hit on the gallery itself, not on a subview, becomes null.
    pf::View* hit = pf::View::hitTest(point, event);
    return hit == this ? nullptr : hit;
}

void FTGalleryView::setDelegate(std::weak_ptr<FTGalleryViewDelegate> delegate) {
    m_delegate = std::move(delegate);
    // Before setup the ring is empty and the page control null, so this reload only adjusts the
    // indexes.
    reloadData();
}

int64_t FTGalleryView::pageCount() const {
    auto delegate = m_delegate.lock();
    if (!delegate) return 0;
    // A missing delegate counts as no pages, and a negative count becomes 0.
    return std::max<int64_t>(0, delegate->numberImagesInGallery(const_cast<FTGalleryView&>(*this)));
}

// The gallery's bounds less 20 points above and below, widened by half a gap on each side;
// on the tablet it starts 20 points lower.
pf::Rect FTGalleryView::scrollViewFrame() const {
    const pf::Rect b = bounds();
    // A 320 by 568 phone gallery gives {-10, 0, 340, 528}, so paging moves by 340, one page plus
    // its gap.
    return {-kHalfGap, pf::isPad() ? 20.0 : 0.0, b.width() + 2 * kHalfGap, b.height() - 40};
}

pf::Size FTGalleryView::pageSize() const {
    const pf::Size scroll = m_scrollView->bounds().size;
    // A 1024-wide tablet gallery gives a 1044 scroll width and pages 1024 / 3 ≈ 341.3 wide.
    const double width = scroll.width - 2 * kHalfGap;
    return {pf::isPad() ? width / 3 : width, scroll.height};
}

void FTGalleryView::setupSubviews() {
    setAutoresizingMask(pf::Autoresizing::FlexibleLeftMargin | pf::Autoresizing::FlexibleWidth |
                        pf::Autoresizing::FlexibleRightMargin | pf::Autoresizing::FlexibleTopMargin |
                        pf::Autoresizing::FlexibleHeight | pf::Autoresizing::FlexibleBottomMargin);
    setClipsToBounds(true);
    setBackgroundColor(pf::Color::clear());

    const pf::Rect b = bounds();
    m_scrollView = pf::ScrollView::create({0, 20, b.width(), b.height() - 40});
    m_scrollView->setName("scrollView");
    m_scrollView->setDelegate(weakSelf<FTGalleryView>());
    m_scrollView->setPagingEnabled(!pf::isPad());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setScrollsToTop(false);
    m_scrollView->setDecelerationRate(kDecelerationRate);
    m_scrollView->setFrame(scrollViewFrame());
    addSubview(m_scrollView);

    m_innerScrollViews.reserve(kRingSize);
    for (int i = 0; i < kRingSize; ++i) {
        auto page = FTGalleryInnerScrollView::initWithFrame({});
        page->setClipsToBounds(true);
        page->setBackgroundColor(backgroundColor());
        page->setEventDelegate(weakSelf<FTGalleryView>());
        page->setListsRows(false);
        m_scrollView->addSubview(page);
        m_innerScrollViews.push_back(page);
    }

    m_pageControl = pf::PageControl::create({0, b.height() - 20, b.width(), 20});
    m_pageControl->setName("pageControl");
    m_pageControl->setAutoresizingMask(autoresizingMask());
    m_pageControl->setHidesForSinglePage(false);
    m_pageControl->setHidden(!m_pageControlEnabled);
    addSubview(m_pageControl);

    // The pages are filled before m_didSetup is set, and layout calls setupSubviews only while the
    // flag is false, so setup runs once.
    reloadData();
    m_didSetup = true;
}

void FTGalleryView::setPageControlEnabled(bool enabled) {
    m_pageControlEnabled = enabled;
    if (m_pageControl) m_pageControl->setHidden(!enabled);
}

void FTGalleryView::layoutSubviewsWithSizeChecking(bool sizeChecking, bool animated) {
    if (!m_didSetup) setupSubviews();
    const pf::Size size = pageSize();
    // setCurrentPage passes false to force the pass even at an unchanged size.
    if (sizeChecking && size == m_previousScrollSize) return;
    m_scrollView->setClipsToBounds(false);
    m_previousScrollSize = size;
    const double pitch = size.width + 2 * kHalfGap;
    // The ring starts 50 pitches before the offset index. Phone, pitch 340, index 3: x starts at
    // -15980, slot k lands at -15970 + 340k, slot 50 at 1030; the offset 1020 shows it at the
    // scroll view's left edge, gallery x 0.
    double x = pitch * static_cast<double>(m_contentOffsetIndex - kRingMiddle);
    for (const auto& page : m_innerScrollViews) {
        x += kHalfGap;
        page->setFrame({x, 0, size.width, size.height});
        page->setContentSize(size);
        x += size.width + kHalfGap;
    }
    // Each own change of size or offset is flagged first so the notification it raises does not
    // move the ring.
    m_passDidScroll = true;
    m_scrollView->setContentSize({pitch * static_cast<double>(pageCount()), size.height});
    m_passDidScroll = true;
    m_scrollView->setContentOffset({pitch * static_cast<double>(m_contentOffsetIndex), 0}, animated);
    listRowsNearView();
}

// Offset 1020, pitch 340: the window is 680..1700, so pages at 690, 1030 and 1370 list, and those
// at 350 (ending 670) and 1710 do not.
void FTGalleryView::listRowsNearView() {
    // Before the first layout pass the pages have no frames yet.
    if (!m_scrollView || pageWidth() <= 0) return;
    const pf::Rect view = m_scrollView->bounds();
    const double from = view.x() - pagePitch();
    const double to = view.maxX() + pagePitch();
    for (const auto& page : m_innerScrollViews) {
        const pf::Rect frame = page->frame();
        page->setListsRows(frame.maxX() > from && frame.x() < to);
    }
}

void FTGalleryView::reloadData() {
    const int64_t count = pageCount();
    // A count dropping to 4 with current 7 moves to 3; a count of 0 gives 0.
    if (m_currentImageIndex >= count) {
        m_currentImageIndex = std::max<int64_t>(count - 1, 0);
        m_contentOffsetIndex = m_currentImageIndex;
    }
    for (size_t k = 0; k < m_innerScrollViews.size(); ++k) {
        // Ring slot k shows day current - 50 + k; days outside 0..count - 1 leave their page as it
        // was.
        setImageAtIndex(m_currentImageIndex - kRingMiddle + static_cast<int64_t>(k), *m_innerScrollViews[k]);
    }
    if (m_pageControl) {
        m_pageControl->setNumberOfPages(pageControlNumber(count));
        m_pageControl->setCurrentPage(pageControlNumber(m_currentImageIndex));
    }
    listRowsNearView();
}

void FTGalleryView::setImageAtIndex(int64_t index, FTGalleryInnerScrollView& page) {
    pf::devLog("----------- " + std::to_string(index));
    if (index < 0 || index >= pageCount()) return;
    auto delegate = m_delegate.lock();
    if (!delegate) return;
    QBStage stage = delegate->galleryImage(*this, static_cast<size_t>(index));
    // A page with a weekday label gets date and weekday apart; the phone page gets the whole
    // title.
    const std::string title = pf::DateFormatter::shared("yyyy/MM/dd EEEE", "zh_CN").format(stage.date);
    if (page.showWeekLabel()) {
        std::string date, weekday;
        splitTitle(title, date, weekday);
        page.titlelabel()->setText(date);
        page.showWeekLabel()->setText(weekday);
    } else {
        page.titlelabel()->setText(title);
    }
    page.setQbstage(std::move(stage));
    // The day's rows wait until the page comes near the view.
    page.setListsRows(false);
    // A delegate that is not a view controller gives a null controller, and phone taps then do
    // nothing.
    page.setController(std::dynamic_pointer_cast<pf::ViewController>(delegate));
    page.setZoomScale(1);
    page.setContentOffset({0, 0});
}

void FTGalleryView::setCurrentPage(int64_t page, bool animated) {
    // Other values are clamped into 0..count - 1, e.g. 12 with 10 days gives 9.
    if (page == m_currentImageIndex) return;
    const int64_t count = pageCount();
    if (page < 0) page = 0;
    if (page >= count) page = std::max<int64_t>(count - 1, 0);
    m_currentImageIndex = m_contentOffsetIndex = page;
    if (m_pageControl) m_pageControl->setCurrentPage(pageControlNumber(page));
    for (size_t k = 0; k < m_innerScrollViews.size(); ++k) {
        setImageAtIndex(page - kRingMiddle + static_cast<int64_t>(k), *m_innerScrollViews[k]);
    }
    m_passDidScroll = true;
    if (m_scrollView) m_scrollView->setFrame(scrollViewFrame());
    layoutSubviewsWithSizeChecking(false, animated);
}

void FTGalleryView::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (&scrollView != m_scrollView.get()) return;
    if (m_passDidScroll) {
        m_passDidScroll = false;
    } else {
        trackScroll();
    }
    listRowsNearView();
}

bool FTGalleryView::trackScroll() {
    if (m_innerScrollViews.empty()) return false;
    // The phone measures in scroll view widths, its paging width; the tablet in the last layout's
    // pitch. Pitch 340, current 3: offset 1360 gives delta 1 and one step forward; offset 1200
    // gives delta ≈ 0.53 and nothing moves.
    const double pitch = pf::isPad() ? pagePitch() : m_scrollView->bounds().width();
    if (pitch <= 0) return false;
    const double position = m_scrollView->contentOffset().x / pitch;
    const double delta = position - static_cast<double>(m_currentImageIndex);
    pf::devLog("delta ==" + std::to_string(delta) + " position = " + std::to_string(position));
    if (std::fabs(delta) < 1) return false;

    auto& middle = *m_innerScrollViews[kRingMiddle];
    middle.setZoomScale(1);
    middle.setContentOffset({0, 0});
    const double step = pageWidth() + 2 * kHalfGap;
    if (delta > 0) {
        ++m_currentImageIndex;
        ++m_contentOffsetIndex;
        // Going forward, the slot farthest behind moves one step past the last and takes day
        // current + 50, so slot 50 again holds the current day.
        auto moved = m_innerScrollViews.front();
        pf::Rect frame = m_innerScrollViews.back()->frame();
        frame.origin.x += step;
        moved->setFrame(frame);
        m_innerScrollViews.erase(m_innerScrollViews.begin());
        m_innerScrollViews.push_back(moved);
        setImageAtIndex(m_currentImageIndex + kRingMiddle, *moved);
    } else {
        --m_currentImageIndex;
        --m_contentOffsetIndex;
        auto moved = m_innerScrollViews.back();
        pf::Rect frame = m_innerScrollViews.front()->frame();
        frame.origin.x -= step;
        moved->setFrame(frame);
        m_innerScrollViews.pop_back();
        m_innerScrollViews.insert(m_innerScrollViews.begin(), moved);
        setImageAtIndex(m_currentImageIndex - kRingMiddle, *moved);
    }
    if (m_pageControl) m_pageControl->setCurrentPage(pageControlNumber(m_currentImageIndex));
    return true;
}

void FTGalleryView::scrollEnded() {
    auto keep = sharedSelf<FTGalleryView>();
    // Each call steps one page at most, so it repeats until trackScroll returns false, bounded by
    // pageCount() + 1: a deceleration from day 3 that stops at day 7 takes four stepping calls and
    // a fifth that returns false.
    for (int64_t steps = pageCount() + 1; steps > 0 && trackScroll(); --steps) {
    }
    listRowsNearView();
    // The delegate hears of the end only after the ring has caught up.
    if (auto delegate = m_delegate.lock()) delegate->pageScrollDidEnd(*this);
}

void FTGalleryView::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    if (&scrollView == m_scrollView.get()) scrollEnded();
}

void FTGalleryView::scrollViewDidEndScrollingAnimation(pf::ScrollView& scrollView) {
    if (&scrollView == m_scrollView.get()) scrollEnded();
}
