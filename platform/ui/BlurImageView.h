#pragma once
// An image view that shows a picture blurred: a blur of the radius (in the picture's points)
// under a dark tint, as a header's background behind light text.
#include "platform/ui/ImageView.h"

#include <functional>
#include <memory>

namespace pf {

class BlurImageView : public ImageView {
public:
    explicit BlurImageView(Token token, const Rect& frame = {});
    static std::shared_ptr<BlurImageView> create(const Rect& frame = {});

    // The blurred-picture operation: shows the picture blurred and darkened, records the
    // radius, and runs the completion on the next turn of the loop (while the view lives).
    void setImageToBlur(ImagePtr image, double blurRadius, std::function<void()> completion = {});
    double blurRadius() const { return m_blurRadius; }

    std::string dumpAttributes() const override;

private:
    double m_blurRadius = 0;
};

} // namespace pf
