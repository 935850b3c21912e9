/*
 * Builds a paging horizontal scroll view with one image page per entry, plus a row of page dots.
 * initWithFrame sets the fields and then runs build once. After that, scroll callbacks ask for the
 * pictures near the visible page. When a swipe or the loop's animation ends, wrapAround jumps from
 * a copy page to its real twin and relights the dots. Taps become the item of the visible page and
 * go to a delegate held weakly.
 */
#include "content/phone/CarouselScrollView.h"

#include "content/phone/CategoryPalette.h"
#include "content/phone/ContentItemFields.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetric.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDotStep = 12;
constexpr double kDotSide = 6;

} // namespace

CarouselScrollView::~CarouselScrollView() {
    // Detaches the carousel as the scroll view's delegate before it goes away.
    if (m_scrollView) m_scrollView->setDelegate({});
}

std::shared_ptr<CarouselScrollView>
CarouselScrollView::initWithFrame(const pf::Rect& frame, const QBContentList& itemsArray, int itemsNumber) {
    auto carousel = std::make_shared<CarouselScrollView>(Token{}, frame);
    carousel->m_number = itemsNumber;
    carousel->m_itemsArray = itemsArray;
    carousel->build(frame);
    return carousel;
}

void CarouselScrollView::build(const pf::Rect& frame) {
    const double w = frame.width();
    const double h = frame.height();
    const bool pad = pf::isPad();
    // For n = 3 the content is 5 pages wide: a copy of the last item, the three items, then a copy
    // of the first.
    const int pages = m_number == 1 ? 1 : m_number + 2;

    m_scrollView = pf::ScrollView::create({0, 0, w, h});
    m_scrollView->setContentSize({w * pages, 0});
    // Starts on page 1, the first real item, unless there is only one page.
    m_scrollView->setContentOffset({m_number == 1 ? 0.0 : w, 0});
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBounces(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBackgroundColor(pf::Color::clear());
    m_scrollView->setDelegate(sharedSelf<CarouselScrollView>());

    // Each dot takes 12 points. For n = 3 the row is 42 wide, with dots at x 6, 18 and 30.
    const double dotsWidth = kDotStep * m_number + kDotSide;
    m_dotsView = pf::View::create(pad ? pf::Rect{10, h - 15, dotsWidth, kDotSide}
                                      : pf::Rect{(w - dotsWidth) / 2, h - 10, dotsWidth, kDotSide});
    m_dotsView->setName("dotsView");
    m_dotsView->setBackgroundColor(pf::Color::clear());

    // Stops at the shorter of the page count and the item list, so fewer items than pages never
    // index past the list.
    for (int i = 0; i < pages && static_cast<size_t>(i) < m_itemsArray.size(); ++i) {
        auto page = makePage(i, w, h);
        m_scrollView->addSubview(page);
        m_imageViewsArray.push_back(page);
    }
    addSubview(m_scrollView);
    // Runs only once the pages exist, so the first request covers pages 0 to 2 around the starting
    // page 1.
    requestNearPictures();

    for (int i = 0; i < m_number; ++i) {
        auto dot = pf::ImageView::create({kDotSide + kDotStep * i, 0, kDotSide, kDotSide});
        dot->setImage(pf::Image::named(i == 0 ? kDotFillPicture : kDotNonePicture));
        m_dotsView->addSubview(dot);
        m_dots.push_back(dot);
    }
    // A single item still has its dots built, but they are never attached.
    if (m_number != 1) addSubview(m_dotsView);
}

std::shared_ptr<QBWebViewWithImage> CarouselScrollView::makePage(int index, double width, double height) {
    const QBContentItem& item = m_itemsArray[static_cast<size_t>(index)];
    const bool pad = pf::isPad();
    auto page =
        QBWebViewWithImage::initWithFrame({index * width, 0, width, m_scrollView->frame().height()},
                                          ContentItemFields::imageUrl(item), ContentItemFields::imageGuid(item));
    page->imageView()->setClipsToBounds(true);
    page->imageView()->setContentMode(pf::ContentMode::ScaleFill);
    page->setDelegate(sharedSelf<CarouselScrollView>());

    auto title = pf::Label::create({10, pad ? 300.0 : 183.0, width - 10, pad ? 26.0 : 17.0});
    title->setName("carouselTitle");
    title->setFont(pf::Font::boldSystemFont(pad ? 24 : 15));
    title->setTextColor(pf::Color::whiteColor());
    title->setBackgroundColor(pf::Color::clear());
    title->setText(ContentItemFields::title(item));

    const CategoryTag tag = CategoryPalette::tagFor(item);
    const pf::Font tagFont = pf::Font::systemFont(15);
    auto tagLabel = pf::Label::create({15, 275, 30, 22});
    tagLabel->setName("carouselTag");
    tagLabel->setTextColor(pf::Color::whiteColor());
    tagLabel->setFont(tagFont);
    tagLabel->setTextAlignment(pf::TextAlignment::Center);
    tagLabel->layer().setCornerRadius(3);
    tagLabel->setClipsToBounds(true);
    tagLabel->setText(tag.text);
    tagLabel->setBackgroundColor(tag.color);
    pf::Rect tagFrame = tagLabel->frame();
    // The tag is as wide as its text plus 10 points of padding. The rest of the frame stays at 15,
    // 275 with height 22.
    tagFrame.size.width = pf::TextMetric::width(tag.text, tagFont) + 10;
    tagLabel->setFrame(tagFrame);

    auto cover = pf::ImageView::create({0, 0, width, height});
    cover->setImage(pf::Image::named(kCoverPicture));

    page->addSubview(cover);
    page->addSubview(title);
    page->addSubview(tagLabel);
    return page;
}

void CarouselScrollView::requestNearPictures() {
    // A page's picture is asked for once, when it or a page beside it comes into view, not all
    // at once; one that failed is not asked again on every step of a drag.
    m_pictureAsked.resize(m_imageViewsArray.size());
    const int p = currentPage();
    // At page 1 this asks for pages 0, 1 and 2. The bound on the vector size stops it at the last
    // page.
    for (int i = std::max(0, p - 1); i <= p + 1 && static_cast<size_t>(i) < m_imageViewsArray.size(); ++i) {
        if (m_pictureAsked[static_cast<size_t>(i)]) continue;
        m_pictureAsked[static_cast<size_t>(i)] = true;
        m_imageViewsArray[static_cast<size_t>(i)]->startRequestImage();
    }
}

int CarouselScrollView::currentPage() const {
    const double w = m_scrollView->frame().width();
    if (w <= 0) return 0;
    // Truncates, so mid-drag the page is the one whose left edge is at or left of the view. For
    // example, offset 750 with width 320 gives 2.
    return static_cast<int>(std::trunc(m_scrollView->contentOffset().x / w));
}

void CarouselScrollView::wrapAround() {
    const int p = currentPage();
    const double w = frame().width();
    int dot = p - 1;
    // Page 0 is the copy of the last item, so it jumps to the real last page at n × width. Page n
    // + 1 is the copy of the first item, so it jumps to page 1. Any other page p lights dot p − 1.
    if (p == 0) {
        m_scrollView->setContentOffset({w * m_number, 0});
        dot = m_number - 1;
    } else if (p == m_number + 1) {
        m_scrollView->setContentOffset({w, 0});
        dot = 0;
    }
    m_currentDot = dot;
    for (size_t i = 0; i < m_dots.size(); ++i) {
        m_dots[i]->setImage(pf::Image::named(static_cast<int>(i) == dot ? kDotFillPicture : kDotNonePicture));
    }
}

void CarouselScrollView::loop() {
    const int next = currentPage() + 1;
    // With n dots there are n + 2 pages, so a next page of n + 2 would be past the end and the
    // offset goes back to 0 instead.
    const double offset = next == static_cast<int>(m_dots.size()) + 2 ? 0.0 : next * frame().width();
    m_scrollView->setContentOffset({offset, 0}, true);
}

void CarouselScrollView::qbWebViewWithImageClicked(QBWebViewWithImage& view) {
    const int p = currentPage();
    // The page index also indexes the items, copies included, because page i was built from item
    // i.
    if (p < 0 || static_cast<size_t>(p) >= m_itemsArray.size()) return;
    if (auto delegate = m_delegate.lock())
        delegate->tapInScrollViewWithItem(m_itemsArray[static_cast<size_t>(p)], view);
}

void CarouselScrollView::scrollViewWillBeginDragging(pf::ScrollView&) {
    // A drag stops the owner's timer; nothing here restarts it.
    if (m_animationTimer) m_animationTimer->invalidate();
}

void CarouselScrollView::scrollViewDidScroll(pf::ScrollView&) { requestNearPictures(); }

// A swipe ends here, and the loop's animated move ends in the next callback. Both need the
// copy-page jump.
void CarouselScrollView::scrollViewDidEndDecelerating(pf::ScrollView&) { wrapAround(); }

void CarouselScrollView::scrollViewDidEndScrollingAnimation(pf::ScrollView&) { wrapAround(); }
