/*
 * Shows picture data in an ImageView, playing GIF data of more than one frame by swapping frames
 * on run-loop timers. setData first cancels any running animation and then decodes. showFrame
 * shows one frame and schedules the next after that frame's delay; the timer holds the view only
 * weakly, so the cycle ends with the view.
 */
#include "platform/media/AnimatedImageView.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

AnimatedImageView::~AnimatedImageView() {
    if (m_timer) m_timer->invalidate();
}

std::shared_ptr<AnimatedImageView> AnimatedImageView::initWithData(std::string_view data, const Rect& frame) {
    auto view = std::make_shared<AnimatedImageView>(Token{}, frame);
    view->setData(data);
    return view;
}

void AnimatedImageView::setData(std::string_view data, ImagePtr decoded) {
    if (m_timer) m_timer->invalidate();
    m_timer.reset();
    m_animated.reset();
    m_frame = 0;
    if (data.size() < 4) {
        setImage(nullptr);
        return;
    }
    if (data.starts_with("GIF8")) {
        auto animated = AnimatedImage::fromGifData(data);
        // A GIF that decodes to a single frame is shown still, and one that fails to decode shows
        // nothing.
        if (animated && animated->frames().size() > 1) {
            m_animated = std::move(animated);
            showFrame(0);
            return;
        }
        setImage(animated ? animated->frames().front() : nullptr);
        return;
    }
    setImage(decoded ? std::move(decoded) : Image::fromData(data));
}

void AnimatedImageView::showFrame(size_t index) {
    m_frame = index;
    setImage(m_animated->frames()[index]);
    std::weak_ptr<AnimatedImageView> weak = sharedSelf<AnimatedImageView>();
    m_timer = Environment::current().runLoop().after(m_animated->delays()[index], [weak] {
        auto self = weak.lock();
        // Wraps to frame 0 after the last. m_animated is checked again because setData may have
        // cleared it meanwhile.
        if (self && self->m_animated) self->showFrame((self->m_frame + 1) % self->m_animated->frames().size());
    });
}

std::string AnimatedImageView::dumpAttributes() const {
    std::string out = ImageView::dumpAttributes();
    if (m_animated) {
        out += " gif(frame " + std::to_string(m_frame + 1) + " of " + std::to_string(m_animated->frames().size()) + ")";
    }
    return out;
}

} // namespace pf
