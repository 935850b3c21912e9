#pragma once
// What a day page tells the gallery that owns it: touches, and whether it may zoom.
class FTGalleryInnerScrollView;

class FTGalleryInnerScrollViewDelegate {
public:
    virtual ~FTGalleryInnerScrollViewDelegate() = default;

    virtual void didTouched(FTGalleryInnerScrollView& view) = 0;
    // Declared for the protocol's sake; pages never send it.
    virtual void didDoubleTouched(FTGalleryInnerScrollView& view) = 0;
    virtual bool canZoom() = 0;
};
