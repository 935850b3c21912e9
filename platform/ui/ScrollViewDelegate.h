#pragma once
// What a scroll view reports, in the platform's order. During a drag: will begin dragging,
// did scroll (each move), will end dragging (the delegate may change the target offset),
// did end dragging (will decelerate or not), then, when the view moves on by itself, will
// begin decelerating, did scroll, did end decelerating. An animated offset change ends with
// did end scrolling animation. Zooming: will begin zooming (pinches only), did zoom.
// Every operation may be left out.
#include "platform/ui/Geometry.h"

#include <memory>

namespace pf {

class ScrollView;
class View;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // On every change of the content offset, after the view has laid out its subviews.
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    // velocity in points per millisecond; targetContentOffset is where the view will come to
    // rest, within the content (paging: a page origin), and may be changed.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}

    // The view that zooming scales; none (the default) means the view does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView, View* view) {}
    virtual void scrollViewDidZoom(ScrollView& scrollView) {}
};

} // namespace pf
