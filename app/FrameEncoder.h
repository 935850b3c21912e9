#pragma once
// Frames of the browser view: the part of the screen that changed since the last frame, and a
// PNG of it made for speed rather than size (opaque RGB, each row's difference from the pixel
// to its left, run-length deflate), as a flat screen suits and loopback does not mind; a
// large rectangle in strips encoded at once.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A rectangle of pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// RGBA pixels, rows `width * 4` bytes apart.
struct PixelsView {
    const uint8_t* data = nullptr;
    int width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs; nullopt when none does. Pictures
// of different sizes differ everywhere.
std::optional<PixelRect> changedRect(const PixelsView& before, const PixelsView& after);

// The rectangle of the pixels as a PNG; "" when it does not lie inside them.
std::string encodeFramePng(const PixelsView& pixels, const PixelRect& rect);

// The rectangle as PNG strips, one for a small rectangle, up to four for a large one,
// encoded on threads side by side.
struct FramePart {
    PixelRect rect;
    std::string png;
};
std::vector<FramePart> encodeFrame(const PixelsView& pixels, const PixelRect& rect);

} // namespace app
