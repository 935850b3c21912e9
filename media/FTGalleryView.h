#pragma once
// The theatre day browser's paged gallery. It keeps a ring of 101 day pages around the
// current page: a scroll of one page moves the view at the far end of the ring to the near
// end and refills it with the next day, so scrolling never makes views. On the phone one page
// fills the gallery and the scroll view pages; on the tablet three pages of a third of the
// width stand side by side and the scroll runs freely.
//
// Each scroll notification moves the current page by one page at most; later ones catch up.
// The platform moves an animated or decelerating scroll in one step, so when such a scroll
// ends the gallery catches up the pages its frames would have stepped through, then reports.
//
// Every page holds its day and title, but only the pages in view or within a page of them
// list their shows: a page makes its rows when it comes that near.
#include "media/FTGalleryInnerScrollView.h"
#include "media/FTGalleryInnerScrollViewDelegate.h"
#include "media/FTGalleryViewDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

class FTGalleryView : public pf::View, public pf::ScrollViewDelegate, public FTGalleryInnerScrollViewDelegate {
public:
    static constexpr int kRingSize = 101;
    static constexpr int kRingMiddle = 50;
    static constexpr double kDecelerationRate = 0.01;

    FTGalleryView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}
    // No subview exists until the first layout pass.
    static std::shared_ptr<FTGalleryView> initWithFrame(const pf::Rect& frame);

    // Setting the delegate reloads. A delegate that is a controller is the one the pages
    // present from.
    std::weak_ptr<FTGalleryViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<FTGalleryViewDelegate> delegate);

    void reloadData();
    int64_t currentPage() const { return m_currentImageIndex; }
    void setCurrentPage(int64_t page) { setCurrentPage(page, true); }
    void setCurrentPage(int64_t page, bool animated);
    bool pageControlEnabled() const { return m_pageControlEnabled; }
    void setPageControlEnabled(bool enabled);

    const std::shared_ptr<pf::ScrollView>& scrollView() const { return m_scrollView; }
    const std::vector<std::shared_ptr<FTGalleryInnerScrollView>>& innerScrollViews() const {
        return m_innerScrollViews;
    }
    const std::shared_ptr<pf::PageControl>& pageControl() const { return m_pageControl; }
    // The page size and pitch of the last layout pass.
    double pageWidth() const { return m_previousScrollSize.width; }
    double pagePitch() const { return m_previousScrollSize.width + 2 * kHalfGap; }

    void layoutSubviews() override { layoutSubviewsWithSizeChecking(true, false); }
    // The gallery's margins around its pages take no touches: the browser's date strip lies
    // partly beneath them.
    pf::View* hitTest(pf::Point point, const pf::Event* event) override;
    void layoutSubviewsWithSizeChecking(bool sizeChecking, bool animated);

    // pf::ScrollViewDelegate
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(pf::ScrollView& scrollView) override;
    // FTGalleryInnerScrollViewDelegate
    void didTouched(FTGalleryInnerScrollView&) override {}
    void didDoubleTouched(FTGalleryInnerScrollView&) override {}
    bool canZoom() override { return false; }

private:
    static constexpr double kHalfGap = 10;

    void setupSubviews();
    int64_t pageCount() const;
    pf::Rect scrollViewFrame() const;
    pf::Size pageSize() const;
    void setImageAtIndex(int64_t index, FTGalleryInnerScrollView& page);
    // Only the pages in view and those within a page of them list their rows.
    void listRowsNearView();
    // One page of the scroll tracking; false when the offset is within a page of the index.
    bool trackScroll();
    void scrollEnded();

    std::weak_ptr<FTGalleryViewDelegate> m_delegate;
    std::shared_ptr<pf::ScrollView> m_scrollView;
    std::vector<std::shared_ptr<FTGalleryInnerScrollView>> m_innerScrollViews;
    std::shared_ptr<pf::PageControl> m_pageControl;
    int64_t m_currentImageIndex = 0;
    int64_t m_contentOffsetIndex = 0;
    bool m_pageControlEnabled = true;
    pf::Size m_previousScrollSize;
    bool m_didSetup = false;
    bool m_passDidScroll = false;
};
