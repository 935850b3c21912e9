#pragma once
// What the paged gallery asks of its owner and reports to it.
#include "data/QBStage.h"

#include <cstddef>
#include <cstdint>

class FTGalleryView;

class FTGalleryViewDelegate {
public:
    virtual ~FTGalleryViewDelegate() = default;

    // A negative count counts as none.
    virtual int64_t numberImagesInGallery(FTGalleryView& gallery) = 0;
    virtual QBStage galleryImage(FTGalleryView& gallery, size_t index) = 0;
    // Declared for the protocol's sake; the gallery never sends it.
    virtual void galleryDidStopSlideShow(FTGalleryView& gallery) = 0;
    // A scroll came to rest: after a deceleration or an animated offset change.
    virtual void pageScrollDidEnd(FTGalleryView& gallery) = 0;
};
