#include "platform/ui/ImageView.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenActivity.h"

#include <algorithm>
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
    m_remotePicture.reset();
    m_image = std::move(image);
}

void ImageView::setImageWithURL(const std::string& url, ImagePtr placeholder, RemoteImageCompletion completion) {
    m_remotePicture.reset();
    m_image = std::move(placeholder);
    std::weak_ptr<ImageView> weak = weakSelf<ImageView>();
    m_remote.load(
        url,
        [weak](ImagePtr image) {
            auto self = weak.lock();
            if (!self) return;
            self->m_remotePicture = std::move(image);
            self->fitRemotePicture();
        },
        std::move(completion), shownPixels());
}

RemotePictures::ShownPixels ImageView::shownPixels() const {
    const Rect box = bounds();
    if (!(box.width() > 0) || !(box.height() > 0)) return nullptr;
    const ContentMode mode = contentMode();
    const bool clips = clipsToBounds();
    const double scale = Screen::mainScreen().scale();
    return [box, mode, clips, scale](Size picture) { return shownPart(picture, box, mode, clips, scale); };
}

ShownPart ImageView::shownPart(Size size, const Rect& box, ContentMode mode, bool clips, double scale) {
    const Rect placed = placedPicture(size, box, mode);
    // Clipped, only what lies in the box is drawn; aligned alike, the two always meet.
    const Rect seen = clips ? placed.intersection(box) : placed;
    if (seen.isEmpty() || placed.isEmpty()) return {};
    const double kx = size.width / placed.width();
    const double ky = size.height / placed.height();
    return {
        {(seen.minX() - placed.minX()) * kx, (seen.minY() - placed.minY()) * ky, seen.width() * kx, seen.height() * ky},
        {seen.width() * scale, seen.height() * scale}};
}

void ImageView::setFrame(const Rect& frame) {
    const Size before = bounds().size;
    View::setFrame(frame);
    if (m_remotePicture && bounds().size != before) fitRemotePicture();
}

void ImageView::setBounds(const Rect& newBounds) {
    const Size before = bounds().size;
    View::setBounds(newBounds);
    if (m_remotePicture && bounds().size != before) fitRemotePicture();
}

Rect ImageView::placedPicture(Size size, const Rect& box, ContentMode mode) {
    if (size.width <= 0 || size.height <= 0) return box;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return box;
    case ContentMode::ScaleFit:
    case ContentMode::ScaleFill: {
        const double kx = box.width() / size.width;
        const double ky = box.height() / size.height;
        const double k = mode == ContentMode::ScaleFit ? std::min(kx, ky) : std::max(kx, ky);
        const Size s{size.width * k, size.height * k};
        return {box.midX() - s.width / 2, box.midY() - s.height / 2, s.width, s.height};
    }
    default: break;
    }
    double x = box.midX() - size.width / 2;
    double y = box.midY() - size.height / 2;
    switch (mode) {
    case ContentMode::Top: y = box.minY(); break;
    case ContentMode::Bottom: y = box.maxY() - size.height; break;
    case ContentMode::Left: x = box.minX(); break;
    case ContentMode::Right: x = box.maxX() - size.width; break;
    case ContentMode::TopLeft: x = box.minX(), y = box.minY(); break;
    case ContentMode::TopRight: x = box.maxX() - size.width, y = box.minY(); break;
    case ContentMode::BottomLeft: x = box.minX(), y = box.maxY() - size.height; break;
    case ContentMode::BottomRight: x = box.maxX() - size.width, y = box.maxY() - size.height; break;
    default: break;
    }
    return {x, y, size.width, size.height};
}

void ImageView::fitRemotePicture() {
    const auto shown = shownPixels();
    m_image = shown ? RemotePictures::current().forShownPixels(m_remotePicture, shown(m_remotePicture->size()))
                    : m_remotePicture;
}

void ImageView::didMoveToWindow() {
    if (window()) return;
    for (const auto* image : {&m_image, &m_highlightedImage}) {
        if (*image) (*image)->discardPixelsLater();
    }
    for (const auto& frame : m_animationImages) {
        if (frame) frame->discardPixelsLater();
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
    if (auto self = sharedSelf<ImageView>()) ScreenActivity::shared().notePlaying(self);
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
    // A remote picture's, not that of the part of it kept for the view.
    const ImagePtr& shown = m_remotePicture ? m_remotePicture : m_image;
    if (!shown) return {0, 0};
    return shown->size();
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
