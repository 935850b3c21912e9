#include "platform/ui/BlurImageView.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

BlurImageView::BlurImageView(Token token, const Rect& frame) : ImageView(token, frame) {}

std::shared_ptr<BlurImageView> BlurImageView::create(const Rect& frame) {
    return std::make_shared<BlurImageView>(Token{}, frame);
}

void BlurImageView::setImageToBlur(ImagePtr image, double blurRadius, std::function<void()> completion) {
    setImage(std::move(image));
    m_blurRadius = blurRadius;
    if (!completion) return;
    std::weak_ptr<BlurImageView> weak = weakSelf<BlurImageView>();
    Environment::current().runLoop().post([weak, completion = std::move(completion)] {
        if (weak.lock()) completion();
    });
}

std::string BlurImageView::dumpAttributes() const {
    std::string out = ImageView::dumpAttributes();
    return out + " blur=" + describe(m_blurRadius);
}

} // namespace pf
