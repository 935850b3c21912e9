#include "platform/media/AnimatedImage.h"

#include "platform/foundation/CHandle.h"

#include <stb_image.h>

#include <cstdint>
#include <numeric>
#include <string>

namespace pf {

namespace {

constexpr size_t kMaxGifBytes = 64 * 1024 * 1024;

// Walks the GIF's blocks as stb_image reads them and counts the frames, so that the whole
// animation is known to fit before anything is decoded. It also turns the disposal "restore
// the previous frame" into "restore the background": stb_image 2.27 restores from before
// the start of its own buffer. Returns the number of frames found.
size_t prepareGif(std::string& gif) {
    auto byteAt = [&](size_t i) -> unsigned { return i < gif.size() ? static_cast<uint8_t>(gif[i]) : 0u; };
    auto colorTableBytes = [](unsigned flags) { return (flags & 0x80u) ? 3 * (size_t{2} << (flags & 7u)) : 0; };
    size_t pos = 6; // the signature
    pos += 7 + colorTableBytes(byteAt(pos + 4));
    auto skipSubBlocks = [&] {
        while (pos < gif.size()) {
            const unsigned len = byteAt(pos++);
            if (len == 0) return;
            pos += len;
        }
    };
    size_t frames = 0;
    while (pos < gif.size()) {
        const unsigned tag = byteAt(pos++);
        if (tag == 0x2C) { // a frame: place and size, flags, colours, LZW code size, data
            pos += 8;
            pos += 1 + colorTableBytes(byteAt(pos));
            pos += 1;
            ++frames;
            skipSubBlocks();
        } else if (tag == 0x21) { // an extension
            if (byteAt(pos++) == 0xF9) {
                const unsigned len = byteAt(pos++);
                if (len != 4) { // the decoder skips it and reads on from there
                    pos += len;
                    continue;
                }
                const unsigned packed = byteAt(pos);
                if (pos < gif.size() && ((packed >> 2) & 7u) == 3)
                    gif[pos] = static_cast<char>((packed & ~0x1Cu) | 0x08u);
                pos += 4;
            }
            skipSubBlocks();
        } else {
            break; // the end, or where the decoder stops
        }
    }
    return frames;
}

} // namespace

std::shared_ptr<AnimatedImage> AnimatedImage::fromGifData(std::string_view bytes) {
    if (bytes.size() > kMaxGifBytes || !(bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"))) return nullptr;
    std::string gif(bytes);
    const size_t frameCount = prepareGif(gif);
    const auto* data = reinterpret_cast<const stbi_uc*>(gif.data());
    const int len = static_cast<int>(gif.size());
    int w = 0, h = 0, channels = 0;
    if (frameCount == 0 || !stbi_info_from_memory(data, len, &w, &h, &channels)) return nullptr;
    if (w <= 0 || h <= 0 || w > Image::kMaxSide || h > Image::kMaxSide) return nullptr;
    const int64_t pixelsPerFrame = static_cast<int64_t>(w) * h;
    const int64_t allFrames = pixelsPerFrame * static_cast<int64_t>(frameCount);
    if (allFrames > Image::kMaxPixels || allFrames > Image::kMaxGifPixelsPerByte * static_cast<int64_t>(bytes.size())) {
        return nullptr;
    }

    int* rawDelays = nullptr;
    int dw = 0, dh = 0, decoded = 0;
    CHandle<stbi_uc, &stbi_image_free> pixels(
        stbi_load_gif_from_memory(data, len, &rawDelays, &dw, &dh, &decoded, &channels, 4));
    CHandle<int, &stbi_image_free> delays(rawDelays);
    if (!pixels || !delays || dw != w || dh != h || decoded <= 0 || static_cast<size_t>(decoded) > frameCount) {
        return nullptr;
    }
    const size_t frameBytes = static_cast<size_t>(pixelsPerFrame) * 4;
    std::vector<ImagePtr> frames;
    std::vector<double> seconds;
    for (int i = 0; i < decoded; ++i) {
        const stbi_uc* start = pixels.get() + frameBytes * static_cast<size_t>(i);
        frames.push_back(
            std::make_shared<Image>(w, h, 1, std::vector<uint8_t>(start, start + frameBytes), std::string(), "gif"));
        const int ms = delays.get()[i];
        seconds.push_back(ms <= 10 ? kShortestDelay : ms / 1000.0);
    }
    return std::make_shared<AnimatedImage>(Token{}, std::move(frames), std::move(seconds));
}

AnimatedImage::AnimatedImage(Token, std::vector<ImagePtr> frames, std::vector<double> delays)
    : m_frames(std::move(frames)), m_delays(std::move(delays)) {}

double AnimatedImage::totalDuration() const { return std::accumulate(m_delays.begin(), m_delays.end(), 0.0); }

} // namespace pf
