/*
 * Builds and drives a sideways strip of title buttons, each over a rounded "pill" view with the
 * same frame that shows the selection through its alpha. initWithFrame makes the shared object
 * first and then builds it, because build registers the strip itself as every button's target. A
 * tap goes to touchUpInside, which marks the pill, tells the weak delegate, then scrolls the pill
 * into view. The x and width of each button are kept in two parallel vectors, and the scrolling
 * and arrow methods all read them.
 */
#include "widgets/SingleButtonsView.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/TextMetric.h"

namespace {
constexpr double kEdgeArrowMargin = 12;
constexpr double kArrowFadeDuration = 0.2;
} // namespace

std::shared_ptr<SingleButtonsView>
SingleButtonsView::initWithFrame(const pf::Rect& frame, const std::vector<std::string>& titles, double spaceWidth) {
    // Made before build runs so that sharedSelf inside build has an owning pointer to return.
    auto strip = std::make_shared<SingleButtonsView>(Token{}, frame);
    strip->build(titles, spaceWidth);
    return strip;
}

void SingleButtonsView::build(const std::vector<std::string>& titles, double spaceWidth) {
    const bool pad = pf::Environment::current().device().isPad();
    m_myScrollView = pf::ScrollView::create(bounds());
    m_myScrollView->setName("myScrollView");
    m_myScrollView->setShowsHorizontalScrollIndicator(false);
    m_myScrollView->setShowsVerticalScrollIndicator(false);
    addSubview(m_myScrollView);
    m_space = spaceWidth;

    auto self = sharedSelf<SingleButtonsView>();
    const double stripHeight = bounds().height();
    // x runs along the row: it starts one gap in and moves by gap plus button width each time.
    // With a gap of 10 and widths 60 and 80, the buttons sit at 10 and 80, and x ends at 170, the
    // content width.
    double x = m_space;
    for (size_t i = 0; i < titles.size(); ++i) {
        pf::Size measured = pf::TextMetric::size(titles[i], pf::Font::boldSystemFont(16));
        const double w = measured.width + 24;
        const double h = measured.height + 5;
        const pf::Rect frame{x, (stripHeight - h) / 2, w, h};

        auto pill = pf::View::create(frame);
        // Pill tags start at kPillTagBase and button tags start at 0. markSelected and
        // selectedIndex tell pills from buttons only by this range.
        pill->setTag(kPillTagBase + static_cast<int>(i));
        pill->setBackgroundColor(pad ? pf::Color::whiteColor() : pf::Color::rgb(30, 22, 40));
        pill->setAlpha(i == 0 ? kSelectedAlpha : 0);
        pill->layer().setCornerRadius(h / 2);
        pill->layer().setBorderWidth(1);
        pill->layer().setBorderColor(pad ? pf::Color::rgb(251, 159, 126) : pf::Color::whiteColor());
        pill->setClipsToBounds(true);
        m_myScrollView->addSubview(pill);

        auto button = pf::Button::create(pf::ButtonType::Custom, frame);
        button->setTag(static_cast<int>(i));
        button->setTitle(titles[i]);
        button->setTitleColor(pad ? pf::Color::black() : pf::Color::whiteColor());
        if (!pad) button->setTitleColor(pf::Color::lightText(), pf::ControlState::Highlighted);
        button->titleLabel()->setFont(pf::Font::boldSystemFont(18));
        button->addTarget(self, &SingleButtonsView::touchUpInside, pf::ControlEvent::TouchUpInside);
        m_myScrollView->addSubview(button);

        // The first and last widths, less 12, are the thresholds that scrollViewDidScroll uses to
        // decide when an edge arrow appears.
        if (i == 0) m_firstWidth = w - 12;
        x += m_space + w;
        if (i + 1 == titles.size()) m_lastWidth = w - 12;
        m_buttonFrameXArray.push_back(frame.x());
        m_buttonWidthArray.push_back(w);
    }
    const double scrollHeight = m_myScrollView->frame().height();
    m_myScrollView->setContentSize({x, scrollHeight});
    if (titles.size() <= 3) {
        // With three or fewer titles, the scroll view shrinks to the content width and is centred
        // in the strip.
        m_myScrollView->setFrame({(bounds().width() - x) / 2, m_myScrollView->frame().y(), x, scrollHeight});
    }
}

void SingleButtonsView::markSelected(int index) {
    for (const auto& sub : m_myScrollView->subviews()) {
        // Only the pill whose tag matches is shown. An index with no pill, such as -1, hides every
        // pill.
        if (sub->tag() >= kPillTagBase) sub->setAlpha(sub->tag() == kPillTagBase + index ? kSelectedAlpha : 0);
    }
}

int SingleButtonsView::selectedIndex() const {
    for (const auto& sub : m_myScrollView->subviews()) {
        // Returns the first pill with a visible alpha, in subview order.
        if (sub->tag() >= kPillTagBase && sub->alpha() > 0) return sub->tag() - kPillTagBase;
    }
    return -1;
}

void SingleButtonsView::touchUpInside(pf::Button& sender) {
    // Without a delegate the tap changes nothing, not even the selection.
    auto delegate = m_delegate.lock();
    if (!delegate) return;
    // Holds the strip alive while the delegate runs, since the delegate may release it.
    auto keep = sharedSelf<SingleButtonsView>();
    const int index = sender.tag();
    markSelected(index);
    delegate->singleButtonViewDidClickAtIndex(index, sender.titleLabel()->text());
    changeCurrentSelectedIndex(index);
}

void SingleButtonsView::changeCurrentSelectedIndex(int index) {
    // The marking comes before the range check, so an out-of-range index still clears the
    // selection.
    markSelected(index);
    if (index < 0 || static_cast<size_t>(index) >= m_buttonFrameXArray.size()) return;
    const double o = m_myScrollView->contentOffset().x;
    const double p = m_buttonFrameXArray[static_cast<size_t>(index)];
    const double pw = m_buttonWidthArray[static_cast<size_t>(index)];
    const double vw = m_myScrollView->frame().width();
    // A pill cut off on the left is scrolled to one gap from the left edge. A pill cut off on the
    // right is scrolled to one gap from the right edge. With offset 0, width 300, pill at 280 and
    // width 60, and a gap of 10, the offset becomes 50.
    if (o > p - m_space) {
        m_myScrollView->setContentOffset({p - m_space, 0}, true);
    } else if (o + vw < p + pw + m_space) {
        m_myScrollView->setContentOffset({p + pw + m_space - vw, 0}, true);
    }
}

void SingleButtonsView::scrollViewDidScroll(pf::ScrollView& scrollView) {
    const double offset = scrollView.contentOffset().x;
    const double rest = scrollView.contentSize().width - offset - scrollView.frame().width();
    auto left = m_promptLeftImageView;
    auto right = m_promptRightImageView;
    // The left arrow shows once more than the first button's trimmed width has scrolled away. The
    // right arrow shows while more than the last one's is still hidden.
    const double leftAlpha = offset > m_firstWidth ? 1 : 0;
    const double rightAlpha = rest > m_lastWidth ? 1 : 0;
    pf::View::animate(kArrowFadeDuration, [=] {
        if (left) left->setAlpha(leftAlpha);
        if (right) right->setAlpha(rightAlpha);
    });
}

void SingleButtonsView::promptLeftImageViewClick() {
    const double offset = m_myScrollView->contentOffset().x;
    for (size_t i = 0; i < m_buttonFrameXArray.size(); ++i) {
        // Picks the first button whose right edge, plus the margin, lies past the offset. With
        // offset 100 and buttons at 10 (width 60) and 80 (width 80), the first ends at 82, so the
        // second is chosen and the offset becomes 68.
        if (offset < m_buttonFrameXArray[i] + m_buttonWidthArray[i] + kEdgeArrowMargin) {
            m_myScrollView->setContentOffset({m_buttonFrameXArray[i] - kEdgeArrowMargin, 0}, true);
            return;
        }
    }
}

void SingleButtonsView::promptRightImageViewClick() {
    const double offset = m_myScrollView->contentOffset().x;
    const double vw = m_myScrollView->frame().width();
    for (size_t i = 0; i < m_buttonFrameXArray.size(); ++i) {
        const double end = m_buttonFrameXArray[i] + m_buttonWidthArray[i];
        // Picks the first button reaching past the visible right edge less the margin, and scrolls
        // so that its end sits one margin inside. When none does, the offset is left as it is.
        if (end > offset + vw - kEdgeArrowMargin) {
            m_myScrollView->setContentOffset({end + kEdgeArrowMargin - vw, 0}, true);
            return;
        }
    }
}
