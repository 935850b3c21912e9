// The driver's drags of scroll views.
#include "testkit/UIDriver.h"

#include "platform/ui/ScrollView.h"

#include <cmath>

namespace tk {

bool UIDriver::beginDrag(pf::ScrollView& scrollView) { return scrollView.beginDragging(); }

void UIDriver::dragTo(pf::ScrollView& scrollView, pf::Point offset) { scrollView.dragTo(offset); }

void UIDriver::endDrag(pf::ScrollView& scrollView, pf::Point velocity) {
    scrollView.endDragging(velocity);
    advance(0);
}

bool UIDriver::drag(pf::ScrollView& scrollView, pf::Point offset, pf::Point velocity) {
    auto keep = scrollView.sharedSelf<pf::ScrollView>();
    if (!beginDrag(scrollView)) return false;
    dragTo(scrollView, offset);
    endDrag(scrollView, velocity);
    return true;
}

void UIDriver::settle(pf::ScrollView& scrollView) {
    auto keep = scrollView.sharedSelf<pf::ScrollView>();
    for (int i = 0; i < 10 && scrollView.isDecelerating(); ++i) advance(pf::ScrollView::kDecelerationDuration);
    advance(pf::ScrollView::kAnimationDuration);
}

bool UIDriver::swipeToPage(pf::ScrollView& scrollView, int page) {
    auto keep = scrollView.sharedSelf<pf::ScrollView>();
    const double width = scrollView.bounds().width();
    if (width <= 0) return false;
    const double current = scrollView.contentOffset().x / width;
    // Let go short of the page, moving towards it: paging carries the view on to it.
    double at = page + 0.3;
    double velocity = 0;
    if (page > current) {
        at = page - 0.4;
        velocity = 0.5;
    } else if (page < current) {
        at = page + 0.4;
        velocity = -0.5;
    }
    if (!drag(scrollView, {at * width, scrollView.contentOffset().y}, {velocity, 0})) return false;
    settle(scrollView);
    return std::lround(scrollView.contentOffset().x / width) == page;
}

} // namespace tk
