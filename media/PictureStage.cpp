#include "media/PictureStage.h"

PictureStage::~PictureStage() {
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
    std::string data;
    if (small && !small->isEmpty()) data = small->jpegData(1.0).value_or("");
    picture = pf::AnimatedImageView::initWithData(data, scroll->bounds());
    if (small) picture->setImage(small);
    picture->setContentMode(mode);
    scroll->addSubview(picture);
}

void PictureStage::addSpinner(pf::View& parent) {
    spinner = pf::ActivityIndicatorView::create(pf::ActivityIndicatorStyle::WhiteLarge);
    spinner->setCenter(scroll->center());
    spinner->startAnimating();
    spinner->setAlpha(0);
    parent.addSubview(spinner);
}

void PictureStage::askLarge(pf::View& parent) {
    spinner->setCenter(scroll->center());
    parent.bringSubviewToFront(spinner.get());
    spinner->setAlpha(1);
    if (largeUrl.empty()) {
        spinner->setAlpha(0);
        return;
    }
    service->sendUrlRequest(largeUrl);
}

std::optional<KeptPicture::Kept> PictureStage::keptOrAsk(const std::string& path, pf::View& parent) {
    if (auto kept = KeptPicture::read(path)) return kept;
    askLarge(parent);
    return std::nullopt;
}
