#pragma once
// A view that scrolls its content: the content offset is its bounds' origin, and, as on the
// platform, it clips the content to its bounds unless told otherwise. Offsets are
// kept within the content (less the insets) except while a drag pulls past an edge of a
// bouncing view; after such a drag the view settles back.
//
// Drags come from the driver through beginDragging / dragTo / endDragging, or from touches
// through the view's pan recogniser (which, like the platform's, begins only along an axis
// the view scrolls, and cancels the touches of the views inside). Motion after a
// release follows the platform's projection: a velocity v (points per millisecond) carries
// the view v × rate / (1 − rate) points further; paging views come to rest on the nearest
// page, or the next page in the direction of a fling. As with view animations, the view is
// at its resting offset from the start of the motion; the end is reported when the clock
// passes it: 0.5 s for a deceleration, 0.3 s for an animated offset or zoom.
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {

class Timer;

class ScrollView : public View {
public:
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    static constexpr double kDecelerationDuration = 0.5;
    static constexpr double kAnimationDuration = 0.3;

    explicit ScrollView(Token token, const Rect& frame = {});
    ~ScrollView() override;
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});

    std::weak_ptr<ScrollViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Moves at once; reports did scroll when the offset changes.
    virtual void setContentOffset(Point offset);
    // Animated: the offset holds at once, did end scrolling animation follows after 0.3 s.
    // An offset equal to the current one does nothing.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return m_contentInset; }
    // Outside a drag or deceleration an offset the new insets leave outside the content is
    // brought back to its edge.
    void setContentInset(const EdgeInsets& insets);
    // The range of resting offsets.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    Point clampedOffset(Point offset) const;

    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool on) { m_pagingEnabled = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool on) { m_showsHorizontalIndicator = on; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool on) { m_showsVerticalIndicator = on; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate);

    bool isTracking() const { return m_dragging; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isZooming() const { return m_zooming; }

    // Zoom. The delegate names the view to scale; without one the scale stays 1.
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double s);
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double s);
    double zoomScale() const { return m_zoomScale; }
    // Clamped to the minimum and maximum; keeps the middle of what is shown in the middle.
    void setZoomScale(double scale, bool animated = false);
    // Scales so that rect (in the zoomed view's own coordinates) fills the view, centred.
    void zoomToRect(const Rect& rect, bool animated);

    // A user's drag, as the driver makes it. beginDragging stops a deceleration or an offset
    // animation and answers false when scrolling is off. dragTo moves the content to an
    // offset: only along axes that scroll (content larger than the view, or always bouncing),
    // and within the content unless the view bounces. endDragging lets go with a velocity
    // in points per millisecond ({0, 0}: the finger stopped).
    bool beginDragging();
    void dragTo(Point offset);
    void endDragging(Point velocity = {});
    // A user's pinch to a scale: will begin zooming, then the scale with did zoom.
    void pinchTo(double scale);
    // The recogniser that turns touches into drags.
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

    void setBounds(const Rect& bounds) override;
    std::string dumpAttributes() const override;

    // Whether a drag along an axis moves the content (content larger than the view, or
    // always bouncing).
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

protected:
    // Subclasses hear of offset changes here (after layout, before the delegate).
    virtual void didChangeContentOffset() {}

private:
    Point projectedTarget(Point offset, Point velocity) const;
    void beginDeceleration(Point target);
    void endDeceleration(unsigned serial);
    void stopMotion();
    void applyZoom(double scale, std::optional<Point> offset);
    void handlePan(PanGestureRecognizer& pan);
    std::shared_ptr<ScrollViewDelegate> liveDelegate() const { return m_delegate.lock(); }

    std::weak_ptr<ScrollViewDelegate> m_delegate;
    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_scrollEnabled = true;
    bool m_showsHorizontalIndicator = true;
    bool m_showsVerticalIndicator = true;
    bool m_scrollsToTop = true;
    double m_decelerationRate = kDecelerationRateNormal;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_zooming = false;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    double m_zoomScale = 1;
    std::shared_ptr<Timer> m_decelerationTimer;
    unsigned m_motionSerial = 0; // a new motion makes the reports of older ones stale
    std::shared_ptr<PanGestureRecognizer> m_pan;
    Point m_panStart;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

} // namespace pf
