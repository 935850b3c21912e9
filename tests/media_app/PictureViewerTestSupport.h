#pragma once
// Picture bodies for the picture viewer tests: PNG and GIF bytes of a size in pixels, padded
// after their end to an exact length when asked (decoders stop at the end).
#include "platform/ui/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace picture_viewer_test {

inline std::string padded(std::string bytes, size_t exactLength) {
    if (exactLength > bytes.size()) bytes.append(exactLength - bytes.size(), '\0');
    return bytes;
}

inline std::string pngBytes(int width, int height, size_t exactLength = 0) {
    pf::Image image(width, height, 1, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 200), "", "");
    return padded(image.pngData().value_or(""), exactLength);
}

inline void le16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// A GIF of `frames` frames of 0.1 s each, each painting the top left pixel of the canvas.
inline std::string gifBytes(unsigned width, unsigned height, int frames, size_t exactLength = 0) {
    std::string out = "GIF89a";
    le16(out, width);
    le16(out, height);
    out += std::string("\x81\x00\x00", 3);
    out += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    for (int i = 0; i < frames; ++i) {
        out += std::string("\x21\xF9\x04\x00", 4);
        le16(out, 10);
        out += std::string("\x00\x00", 2);
        out += '\x2C';
        for (unsigned v : {0u, 0u, 1u, 1u}) le16(out, v);
        out += '\x00';
        out += std::string("\x02\x02", 2);
        out += static_cast<char>(0x04 | ((i % 4) << 3) | 0x40);
        out += std::string("\x01\x00", 2);
    }
    out += '\x3B';
    return padded(out, exactLength);
}

} // namespace picture_viewer_test
