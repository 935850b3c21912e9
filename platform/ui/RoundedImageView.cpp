#include "platform/ui/RoundedImageView.h"

namespace pf {

RoundedImageView::RoundedImageView(Token token, const Rect& frame) : ImageView(token, frame) { setClipsToBounds(true); }

std::shared_ptr<RoundedImageView> RoundedImageView::create(const Rect& frame) {
    return std::make_shared<RoundedImageView>(Token{}, frame);
}

std::string RoundedImageView::dumpAttributes() const {
    std::string out = ImageView::dumpAttributes();
    out += " radius=" + describe(cornerRadius()) + " corners=" + std::to_string(m_corners);
    return out;
}

} // namespace pf
