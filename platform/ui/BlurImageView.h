#pragma once
// An image view that shows a picture blurred. The blur itself is not drawn here: the view
// shows the picture and records the radius it was asked for.
#include "platform/ui/ImageView.h"

#include <functional>
#include <memory>

namespace pf {

class BlurImageView : public ImageView {
public:
    explicit BlurImageView(Token token, const Rect& frame = {});
    static std::shared_ptr<BlurImageView> create(const Rect& frame = {});

    // The blurred-picture operation: sets the picture, records the radius, and runs the
    // completion on the next turn of the loop (while the view lives).
    void setImageToBlur(ImagePtr image, double blurRadius, std::function<void()> completion = {});
    double blurRadius() const { return m_blurRadius; }

    std::string dumpAttributes() const override;

private:
    double m_blurRadius = 0;
};

} // namespace pf
