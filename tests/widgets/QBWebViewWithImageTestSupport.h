#pragma once
// Picture replies for the picture view tests: PNG bytes of a size in pixels, padded after
// their end to an exact length when asked (decoders stop at the end chunk).
#include "platform/ui/Image.h"

#include <string>
#include <vector>

namespace widgets_test {

inline std::string pngBytes(int width, int height, size_t exactLength = 0) {
    pf::Image image(width, height, 1, std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 200), "", "");
    std::string bytes = image.pngData().value_or("");
    if (exactLength > bytes.size()) bytes.append(exactLength - bytes.size(), '\0');
    return bytes;
}

} // namespace widgets_test
