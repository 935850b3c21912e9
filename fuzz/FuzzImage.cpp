// Downloaded bytes through picture decoding. A decoded picture has the pixels its size
// says, and a small one survives encoding: PNG gives the same pixels back, JPEG the same
// size. Scaling never fails for a sensible target.
#include "fuzz/FuzzRequire.h"
#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Encoding big pictures only spends the fuzzer's time on the encoder.
constexpr int64_t kEncodedPixels = 128 * 128;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<pf::Image> image = pf::Image::fromData(bytes, 2);
    if (!image) return 0;
    const int w = image->pixelWidth();
    const int h = image->pixelHeight();
    FUZZ_REQUIRE(w > 0 && h > 0 && w <= pf::Image::kMaxSide && h <= pf::Image::kMaxSide);
    FUZZ_REQUIRE(image->pixels().size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    (void)image->pixelAt(w - 1, h - 1);
    (void)image->pixelAt(w, h);
    if (static_cast<int64_t>(w) * h > kEncodedPixels) return 0;

    std::optional<std::string> png = image->pngData();
    FUZZ_REQUIRE(png.has_value());
    std::shared_ptr<pf::Image> decoded = pf::Image::fromData(*png);
    FUZZ_REQUIRE(decoded && decoded->pixelWidth() == w && decoded->pixelHeight() == h);
    FUZZ_REQUIRE(decoded->pixels() == image->pixels());

    std::optional<std::string> jpeg = image->jpegData(0.5);
    FUZZ_REQUIRE(jpeg.has_value());
    decoded = pf::Image::fromData(*jpeg);
    FUZZ_REQUIRE(decoded && decoded->pixelWidth() == w && decoded->pixelHeight() == h);

    FUZZ_REQUIRE(image->scaledTo({7, 5}, 2) != nullptr);
    FUZZ_REQUIRE(image->scaledAndCroppedTo({5, 7}, 1) != nullptr);
    return 0;
}
