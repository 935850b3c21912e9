#pragma once
// An image view with rounded corners: a corner radius on chosen corners, an optional
// border, and its content clipped to the rounded shape.
#include "platform/ui/ImageView.h"

#include <memory>

namespace pf {

using RectCorners = unsigned;
namespace RectCorner {
constexpr RectCorners TopLeft = 1u << 0;
constexpr RectCorners TopRight = 1u << 1;
constexpr RectCorners BottomLeft = 1u << 2;
constexpr RectCorners BottomRight = 1u << 3;
constexpr RectCorners AllCorners = TopLeft | TopRight | BottomLeft | BottomRight;
} // namespace RectCorner

class RoundedImageView : public ImageView {
public:
    explicit RoundedImageView(Token token, const Rect& frame = {});
    static std::shared_ptr<RoundedImageView> create(const Rect& frame = {});

    double cornerRadius() const { return layer().cornerRadius(); }
    void setCornerRadius(double r) { layer().setCornerRadius(r); }
    RectCorners roundedCorners() const { return m_corners; }
    void setRoundedCorners(RectCorners corners) { m_corners = corners; }
    double borderWidth() const { return layer().borderWidth(); }
    void setBorderWidth(double w) { layer().setBorderWidth(w); }
    Color borderColor() const { return layer().borderColor(); }
    void setBorderColor(const Color& c) { layer().setBorderColor(c); }

    std::string dumpAttributes() const override;

private:
    RectCorners m_corners = RectCorner::AllCorners;
};

} // namespace pf
