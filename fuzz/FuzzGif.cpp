// Downloaded bytes through the animated-picture decoder. An animation has as many delays as
// frames, each delay positive, and every frame the canvas's size with its pixels.
#include "fuzz/FuzzRequire.h"
#include "platform/media/AnimatedImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<pf::AnimatedImage> animation = pf::AnimatedImage::fromGifData(bytes);
    if (!animation) return 0;
    const auto& frames = animation->frames();
    FUZZ_REQUIRE(!frames.empty() && frames.size() == animation->delays().size());
    const int w = frames.front()->pixelWidth();
    const int h = frames.front()->pixelHeight();
    FUZZ_REQUIRE(w > 0 && h > 0 &&
                 static_cast<int64_t>(w) * h * static_cast<int64_t>(frames.size()) <= pf::Image::kMaxPixels);
    for (size_t i = 0; i < frames.size(); ++i) {
        FUZZ_REQUIRE(frames[i]->pixelWidth() == w && frames[i]->pixelHeight() == h);
        FUZZ_REQUIRE(frames[i]->pixels().size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        FUZZ_REQUIRE(animation->delays()[i] > 0);
    }
    return 0;
}
