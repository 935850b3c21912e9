#include "platform/ui/BlurImageView.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf {

namespace {

// A picture larger than this along a side is reduced first: a blurred picture loses nothing by it.
constexpr int kBlurMaxSide = 256;
// The dark tint laid over the blurred picture, as a header's background takes it under light text.
constexpr double kBlurTintAlpha = 0.45;

// One pass of a box blur `r` pixels to each side, along rows (step 1) or columns (step the
// width), the picture's edge repeated beyond it.
void blurBoxPass(std::vector<uint8_t>& px, int w, int h, int r, bool rows) {
    const int lines = rows ? h : w;
    const int length = rows ? w : h;
    std::vector<uint8_t> line(static_cast<size_t>(length) * 4);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> uint8_t* {
            const int x = rows ? i : l, y = rows ? l : i;
            return &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        };
        for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int k = -r; k <= r; ++k) sum += at(std::clamp(k, 0, length - 1))[c];
            for (int i = 0; i < length; ++i) {
                line[static_cast<size_t>(i) * 4 + static_cast<size_t>(c)] = static_cast<uint8_t>(sum / (2 * r + 1));
                sum += at(std::min(i + r + 1, length - 1))[c] - at(std::max(i - r, 0))[c];
            }
        }
        for (int i = 0; i < length; ++i) std::copy_n(&line[static_cast<size_t>(i) * 4], 4, at(i));
    }
}

// The picture blurred by three box passes each way (close to a Gaussian of the radius, in
// points of the picture) and darkened by the tint; nullptr for no picture.
ImagePtr blurredPicture(const ImagePtr& image, double radius) {
    if (!image || image->isEmpty()) return image;
    ImagePtr source = image;
    const int side = std::max(image->pixelWidth(), image->pixelHeight());
    if (side > kBlurMaxSide) {
        const double k = static_cast<double>(kBlurMaxSide) / side;
        if (auto reduced = image->reducedTo(std::max(1, static_cast<int>(image->pixelWidth() * k)),
                                            std::max(1, static_cast<int>(image->pixelHeight() * k))))
            source = reduced;
    }
    const int w = source->pixelWidth(), h = source->pixelHeight();
    std::vector<uint8_t> px = source->pixels();
    const int r = std::max(1, static_cast<int>(std::lround(radius * source->scale())));
    for (int pass = 0; pass < 3; ++pass) {
        blurBoxPass(px, w, h, r, true);
        blurBoxPass(px, w, h, r, false);
    }
    for (size_t i = 0; i < px.size(); i += 4)
        for (size_t c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>(px[i + c] * (1 - kBlurTintAlpha));
    return std::make_shared<Image>(w, h, source->scale(), std::move(px), image->name(), std::string());
}

} // namespace

BlurImageView::BlurImageView(Token token, const Rect& frame) : ImageView(token, frame) {}

std::shared_ptr<BlurImageView> BlurImageView::create(const Rect& frame) {
    return std::make_shared<BlurImageView>(Token{}, frame);
}

void BlurImageView::setImageToBlur(ImagePtr image, double blurRadius, std::function<void()> completion) {
    setImage(blurredPicture(image, blurRadius));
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
