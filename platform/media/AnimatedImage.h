#pragma once
// The frames of an animated GIF, each a whole picture as it shows at its turn, with how long
// it shows. Bytes are decoded only after the canvas and the number of frames are checked
// against the picture limits; anything that is no GIF gives no frames.
#include "platform/ui/Image.h"

#include <memory>
#include <string_view>
#include <vector>

namespace pf {

class AnimatedImage {
    struct Token {
        explicit Token() = default;
    };

public:
    // A frame asking for 10 ms or less shows this long, as browsers show it.
    static constexpr double kShortestDelay = 0.1;

    // nullptr when the bytes are no GIF, decode to no frame, or are too large.
    [[nodiscard]] static std::shared_ptr<AnimatedImage> fromGifData(std::string_view bytes);
    AnimatedImage(Token, std::vector<ImagePtr> frames, std::vector<double> delays);

    const std::vector<ImagePtr>& frames() const { return m_frames; }
    // Seconds each frame shows, one per frame.
    const std::vector<double>& delays() const { return m_delays; }
    double totalDuration() const;

private:
    std::vector<ImagePtr> m_frames;
    std::vector<double> m_delays;
};

using AnimatedImagePtr = std::shared_ptr<AnimatedImage>;

} // namespace pf
