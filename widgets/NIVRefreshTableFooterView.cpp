/*
 * Drives the pull-up footer from its owner's scroll callbacks. Dragging moves it between normal
 * and pulling by how far the content passes its end. Releasing beyond kTriggerDistance tells the
 * delegate and enters loading, with a bottom inset that keeps the footer in view. The owner's
 * finished call returns it to normal and closes the inset. The delegate is held weakly, and with
 * none, nothing counts as loading and no one is told.
 */
#include "widgets/NIVRefreshTableFooterView.h"

#include <numbers>

namespace {
constexpr const char* kLoadingTitle = "刷新中...";
} // namespace

NIVRefreshTableFooterView::NIVRefreshTableFooterView(Token token, const pf::Rect& frame) : pf::View(token, frame) {}

std::shared_ptr<NIVRefreshTableFooterView> NIVRefreshTableFooterView::initWithFrame(const pf::Rect& frame) {
    auto footer = std::make_shared<NIVRefreshTableFooterView>(Token{}, frame);
    const double w = frame.width();
    const double h = frame.height();
    footer->setBackgroundColor(pf::Color::rgb(226, 231, 237));

    // The load band sits 50 points above the footer's bottom and fills its width.
    footer->m_loadView = LoadView::initWithFrame({0, h - 50, w, 20}, kLoadingTitle);
    footer->m_loadView->setBackgroundColor(pf::Color::rgb(255, 0, 0));
    footer->addSubview(footer->m_loadView);

    footer->m_arrowImage = pf::ImageView::create({25, 20, 30, 55});
    footer->m_arrowImage->setContentMode(pf::ContentMode::ScaleFit);
    footer->m_arrowImage->setImage(pf::Image::named("blueArrow.png"));
    footer->addSubview(footer->m_arrowImage);

    // The footer starts in the normal state: arrow shown and unrotated, band not spinning.
    footer->setState(kNormal);
    return footer;
}

// Only the three known states are stored; any other value returns before m_state changes.
void NIVRefreshTableFooterView::setState(int state) {
    switch (state) {
    case kPulling:
        View::animate(niv_refresh::kArrowTurnDuration,
                      [&] { m_arrowImage->setTransform(pf::Transform::makeRotation(std::numbers::pi)); });
        break;
    case kNormal:
        // The turn back is animated only when leaving pulling; the direct identity below covers
        // the other entries.
        if (m_state == kPulling) {
            View::animate(niv_refresh::kArrowTurnDuration,
                          [&] { m_arrowImage->setTransform(pf::Transform::identity()); });
        }
        m_loadView->stopAnimation();
        m_arrowImage->setHidden(false);
        m_arrowImage->setTransform(pf::Transform::identity());
        break;
    case kLoading:
        m_loadView->startAnimation();
        m_arrowImage->setHidden(true);
        break;
    default: return;
    }
    m_state = state;
}

bool NIVRefreshTableFooterView::delegateIsLoading() {
    auto d = m_delegate.lock();
    return d && d->nivRefreshTableDataSourceIsLoading(*this);
}

double NIVRefreshTableFooterView::overshoot(const pf::ScrollView& scrollView) {
    // This is how far the visible bottom lies past the content's end: offset 600, height 480 and
    // content 1000 give 80. The value is negative while the end is still below the view.
    return scrollView.contentOffset().y + scrollView.bounds().height() - scrollView.contentSize().height;
}

void NIVRefreshTableFooterView::nivRefreshScrollViewDidScroll(pf::ScrollView& scrollView) {
    auto keep = sharedSelf<View>();
    if (m_state == kLoading) {
        // The inset is re-applied on every scroll while loading, so the bottom gap stays open.
        scrollView.setContentInset({0, 0, kTriggerDistance, 0});
        return;
    }
    // Only a user drag moves between normal and pulling; scrolls without a drag change nothing.
    if (!scrollView.isDragging()) return;
    const bool loading = delegateIsLoading();
    const double y = scrollView.contentOffset().y;
    const double beyond = overshoot(scrollView);
    // The footer returns to normal once the drag pulls back to less than kTriggerDistance past the
    // end.
    if (m_state == kPulling && y > 0 && beyond < kTriggerDistance && !loading) {
        setState(kNormal);
    } else if (m_state == kNormal && beyond > kTriggerDistance && !loading) {
        setState(kPulling);
    }
}

void NIVRefreshTableFooterView::nivRefreshScrollViewDidEndDragging(pf::ScrollView& scrollView) {
    auto keep = sharedSelf<View>();
    // A release at exactly kTriggerDistance or less, or while the delegate is loading, does
    // nothing.
    if (delegateIsLoading() || overshoot(scrollView) <= kTriggerDistance) return;
    if (auto d = m_delegate.lock()) d->nivRefreshTableDidTriggerRefresh(0);
    setState(kLoading);
    View::animate(niv_refresh::kOpenDuration, [&] { scrollView.setContentInset({0, 0, kTriggerDistance, 0}); });
}

void NIVRefreshTableFooterView::nivRefreshScrollViewDataSourceDidFinishedLoading(pf::ScrollView& scrollView) {
    auto keep = sharedSelf<View>();
    // Normal first: while loading, the scroll that closing causes would keep the inset open.
    setState(kNormal);
    View::animate(niv_refresh::kCloseDuration, [&] { scrollView.setContentInset({}); });
}
