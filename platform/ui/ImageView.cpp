#include "platform/ui/ImageView.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Image.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace pf {

ImageView::ImageView(Token token, const Rect& frame) : View(token, frame) { setUserInteractionEnabled(false); }

std::shared_ptr<ImageView> ImageView::withImage(ImagePtr image) {
    auto view = create();
    view->setImage(std::move(image));
    if (const auto& shown = view->image()) view->setFrame({0, 0, shown->size().width, shown->size().height});
    return view;
}

void ImageView::setImage(ImagePtr image) {
    m_remote.cancel();
    m_image = std::move(image);
}

void ImageView::setImageWithURL(const std::string& url, ImagePtr placeholder, RemoteImageCompletion completion) {
    m_image = std::move(placeholder);
    std::weak_ptr<ImageView> weak = weakSelf<ImageView>();
    m_remote.load(
        url,
        [weak](ImagePtr image) {
            if (auto self = weak.lock()) self->m_image = std::move(image);
        },
        std::move(completion));
}

void ImageView::didMoveToWindow() {
    if (window()) return;
    for (const auto* image : {&m_image, &m_highlightedImage}) {
        if (*image) (*image)->discardPixels();
    }
    for (const auto& frame : m_animationImages) {
        if (frame) frame->discardPixels();
    }
}

double ImageView::animationDuration() const {
    if (m_animationDuration > 0) return m_animationDuration;
    return static_cast<double>(m_animationImages.size()) / 30.0;
}

void ImageView::startAnimating() {
    if (m_animationImages.empty()) return;
    m_animating = true;
    m_animationStart = Environment::current().now();
}

void ImageView::stopAnimating() { m_animating = false; }

bool ImageView::isAnimating() const {
    if (!m_animating) return false;
    if (m_repeatCount == 0) return true;
    return Environment::current().now() < m_animationStart + animationDuration() * m_repeatCount;
}

ImagePtr ImageView::currentImage() const {
    if (isAnimating()) {
        double d = animationDuration();
        double elapsed = Environment::current().now() - m_animationStart;
        size_t n = m_animationImages.size();
        size_t i = d > 0 ? static_cast<size_t>(std::fmod(elapsed, d) / d * static_cast<double>(n)) : 0;
        return m_animationImages[std::min(i, n - 1)];
    }
    if (m_highlighted && m_highlightedImage) return m_highlightedImage;
    return m_image;
}

Size ImageView::sizeThatFits(Size) const {
    if (!m_image) return {0, 0};
    return m_image->size();
}

std::string ImageView::displayImageName() const {
    auto img = currentImage();
    return img ? img->displayName() : std::string();
}

std::string ImageView::dumpAttributes() const {
    if (isAnimating()) return " animating(" + std::to_string(m_animationImages.size()) + ")";
    return {};
}

} // namespace pf
