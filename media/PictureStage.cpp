/*
 * Builds the parts a picture overlay needs, in order: listen makes the service that fetches the
 * large picture, makeScroll the scroll view, makePicture the picture inside it, addSpinner the
 * spinner above it. askLarge, keptOrAsk and keepFetched then use all of them, so they can only be
 * called after those parts exist. Every delegate the stage hands on comes in weakly from the
 * overlay.
 */
#include "media/PictureStage.h"

PictureStage::~PictureStage() {
    // The service is shared and may be held elsewhere, so its delegate is cleared before the stage
    // goes.
    if (service) service->setDelegate({});
}

void PictureStage::listen(std::weak_ptr<QBServiceManagerDelegate> delegate) {
    service = QBServiceManager::create();
    service->setDelegate(std::move(delegate));
}

void PictureStage::makeScroll(const pf::Rect& frame, std::weak_ptr<pf::ScrollViewDelegate> delegate) {
    scroll = pf::ScrollView::create(frame);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setDelegate(std::move(delegate));
}

void PictureStage::makePicture(const std::shared_ptr<pf::Image>& small, pf::ContentMode mode) {
    // The small picture itself rather than its JPEG made and decoded again: the same pixels,
    // without the main thread encoding and decoding them.
    picture = pf::AnimatedImageView::initWithData({}, scroll->bounds());
    if (small) picture->setImage(small);
    picture->setContentMode(mode);
    scroll->addSubview(picture);
}

void PictureStage::addSpinner(pf::View& parent) {
    spinner = pf::ActivityIndicatorView::create(pf::ActivityIndicatorStyle::WhiteLarge);
    // The scroll's centre is in its superview's coordinates, so it matches the spinner's position
    // only when `parent` is that superview, as it is in both overlays.
    spinner->setCenter(scroll->center());
    spinner->startAnimating();
    spinner->setAlpha(0);
    parent.addSubview(spinner);
}

void PictureStage::askLarge(pf::View& parent) {
    // Centred again because the scroll may have moved since addSpinner.
    spinner->setCenter(scroll->center());
    parent.bringSubviewToFront(spinner.get());
    spinner->setAlpha(1);
    // With no address the spinner is shown and hidden at once, and nothing is sent.
    if (largeUrl.empty()) {
        spinner->setAlpha(0);
        return;
    }
    service->sendUrlRequest(largeUrl);
}

void PictureStage::keptOrAsk(const std::string& path, std::weak_ptr<pf::View> parent,
                             std::function<void(const KeptPicture::Kept&)> show) {
    // The stage is captured by pointer and the parent weakly: if the parent view is gone, nothing
    // is asked for.
    KeptPicture::showOrFetch(path, ask, std::move(show), [this, parent] {
        if (auto view = parent.lock()) askLarge(*view);
    });
}

void PictureStage::keepFetched(const std::string& path, const std::string& body,
                               std::function<void(const std::optional<KeptPicture::Kept>&)> show) {
    // Answered only while the stage, whose ask it is, stays.
    KeptPicture::keep(path, body, ask, [this, show = std::move(show)](const std::optional<KeptPicture::Kept>& kept) {
        // The spinner is hidden whatever the outcome, including a body that is no picture.
        spinner->setAlpha(0);
        show(kept);
    });
}
