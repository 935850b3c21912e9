#pragma once
// The paged picture carousel over a content list: one page per item with its picture, a
// cover, its title and its category tag, and a row of dots. With two or more items the
// caller gives n + 2 items (the last one, the n items, the first one): the two copy pages at
// the ends let it wrap around without a visible jump. One item is one page, no copies, no
// dots. It is built once; its owner replaces it when the list changes.
#include "content/phone/CarouselScrollViewViewDelegate.h"
#include "data/QBContentItem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/QBWebViewWithImageDelegate.h"

#include <memory>
#include <vector>

class CarouselScrollView : public pf::View, public pf::ScrollViewDelegate, public QBWebViewWithImageDelegate {
public:
    static constexpr const char* kDotFillPicture = "point_fill.png";
    static constexpr const char* kDotNonePicture = "point_none.png";
    static constexpr const char* kCoverPicture = "carousel_cover.png";

    CarouselScrollView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}
    ~CarouselScrollView() override;
    // Builds every page at once and starts loading every page's picture.
    static std::shared_ptr<CarouselScrollView> initWithFrame(const pf::Rect& frame, const QBContentList& itemsArray,
                                                             int itemsNumber);

    std::weak_ptr<CarouselScrollViewViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<CarouselScrollViewViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Set by the phone home on its headline carousel; the carousel itself does not read it.
    bool isHeadLine() const { return m_isHeadLine; }
    void setIsHeadLine(bool on) { m_isHeadLine = on; }
    const QBContentList& itemsArray() const { return m_itemsArray; }
    void setItemsArray(QBContentList items) { m_itemsArray = std::move(items); }
    const std::vector<std::shared_ptr<QBWebViewWithImage>>& imageViewsArray() const { return m_imageViewsArray; }
    void setImageViewsArray(std::vector<std::shared_ptr<QBWebViewWithImage>> views) {
        m_imageViewsArray = std::move(views);
    }
    // A timer an owner may give to turn the pages; a drag invalidates it.
    const std::shared_ptr<pf::Timer>& animationTimer() const { return m_animationTimer; }
    void setAnimationTimer(std::shared_ptr<pf::Timer> timer) { m_animationTimer = std::move(timer); }

    int itemsNumber() const { return m_number; }
    const std::shared_ptr<pf::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<pf::View>& dotsView() const { return m_dotsView; }
    const std::vector<std::shared_ptr<pf::ImageView>>& dots() const { return m_dots; }
    // The dot showing "point_fill".
    int currentDot() const { return m_currentDot; }

    // Moves on one page, animated; the wrap-around corrects a copy page when it ends.
    void loop();

    // QBWebViewWithImageDelegate
    void qbWebViewWithImageClicked(QBWebViewWithImage& view) override;
    // pf::ScrollViewDelegate
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(pf::ScrollView& scrollView) override;

private:
    void build(const pf::Rect& frame);
    std::shared_ptr<QBWebViewWithImage> makePage(int index, double width, double height);
    int currentPage() const;
    void wrapAround();
    void requestNearPictures();

    QBContentList m_itemsArray;
    int m_number = 0;
    std::shared_ptr<pf::ScrollView> m_scrollView;
    std::vector<std::shared_ptr<QBWebViewWithImage>> m_imageViewsArray;
    std::vector<bool> m_pictureAsked;
    std::shared_ptr<pf::View> m_dotsView;
    std::vector<std::shared_ptr<pf::ImageView>> m_dots;
    std::weak_ptr<CarouselScrollViewViewDelegate> m_delegate;
    bool m_isHeadLine = false;
    int m_currentDot = 0;
    std::shared_ptr<pf::Timer> m_animationTimer;
};
