#pragma once
// Told which item a carousel page showed when it was tapped. Optional: a delegate that
// leaves it out hears nothing.
#include "data/QBContentItem.h"

class QBWebViewWithImage;

class CarouselScrollViewViewDelegate {
public:
    virtual ~CarouselScrollViewViewDelegate() = default;
    virtual void tapInScrollViewWithItem(const QBContentItem& item, QBWebViewWithImage& webImageView) {}
};
