// The browser view's frames: the changed rectangle found, and every strip of it decoding back
// to the screen's own pixels.
#include "app/FrameEncoder.h"
#include "platform/ui/Image.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace frame_encoder_test {

// A screen of flat bands with a gradient picture in it, opaque.
std::vector<uint8_t> screen(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            const bool picture = x > width / 4 && x < width / 2 && y > 100 && y < 300;
            p[0] = picture ? static_cast<uint8_t>(x * 3) : static_cast<uint8_t>(y / 40 * 50);
            p[1] = picture ? static_cast<uint8_t>(y * 5) : 200;
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    }
    return pixels;
}

TEST(FrameEncoder, FindsTheChangedRectangleOrNone) {
    auto before = screen(640, 1136);
    auto after = before;
    const app::PixelsView a{before.data(), 640, 1136}, b{after.data(), 640, 1136};
    EXPECT_FALSE(app::changedRect(a, b));
    after[(static_cast<size_t>(500) * 640 + 30) * 4] ^= 1;
    after[(static_cast<size_t>(520) * 640 + 600) * 4 + 2] ^= 1;
    EXPECT_EQ(app::changedRect(a, b), (app::PixelRect{30, 500, 571, 21}));
    EXPECT_EQ(app::changedRect({}, b), (app::PixelRect{0, 0, 640, 1136}));
}

TEST(FrameEncoder, EveryStripDecodesToTheScreensPixels) {
    tk::TestEnvironment env;
    const int width = 2048, height = 1536;
    const auto pixels = screen(width, height);
    const app::PixelsView view{pixels.data(), width, height};
    for (const app::PixelRect rect : {app::PixelRect{0, 0, width, height}, app::PixelRect{17, 90, 300, 41}}) {
        const auto parts = app::encodeFrame(view, rect);
        int covered = rect.y;
        for (const auto& part : parts) {
            EXPECT_EQ(part.rect.y, covered);
            covered += part.rect.height;
            const auto image = pf::Image::fromData(part.png);
            ASSERT_TRUE(image);
            ASSERT_EQ(image->pixelWidth(), rect.width);
            ASSERT_EQ(image->pixelHeight(), part.rect.height);
            const auto& decoded = image->pixels();
            for (int y = 0; y < part.rect.height; ++y) {
                for (int x = 0; x < rect.width; ++x) {
                    const uint8_t* want = &pixels[(static_cast<size_t>(part.rect.y + y) * width + rect.x + x) * 4];
                    const uint8_t* got = &decoded[(static_cast<size_t>(y) * rect.width + x) * 4];
                    ASSERT_TRUE(want[0] == got[0] && want[1] == got[1] && want[2] == got[2] && got[3] == 255)
                        << "at " << rect.x + x << "," << part.rect.y + y;
                }
            }
        }
        EXPECT_EQ(covered, rect.y + rect.height);
    }
    EXPECT_EQ(app::encodeFramePng(view, {width - 10, 0, 11, 5}), "");
}

TEST(FrameEncoder, FramesInARowEachDecodeToTheirOwnPixels) {
    tk::TestEnvironment env;
    const int width = 1024, height = 768;
    for (int frame = 0; frame < 3; ++frame) {
        auto pixels = screen(width, height);
        for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 1] = static_cast<uint8_t>(pixels[i + 1] + frame * 40);
        const auto parts = app::encodeFrame({pixels.data(), width, height}, {0, 0, width, height});
        ASSERT_GT(parts.size(), 1u) << "strips encoded side by side";
        for (const auto& part : parts) {
            const auto image = pf::Image::fromData(part.png);
            ASSERT_TRUE(image) << "frame " << frame;
            const uint8_t* want = &pixels[static_cast<size_t>(part.rect.y) * width * 4];
            EXPECT_EQ(image->pixelAt(7, 3), pf::Color::rgb(want[(3 * width + 7) * 4], want[(3 * width + 7) * 4 + 1],
                                                            want[(3 * width + 7) * 4 + 2]))
                << "frame " << frame << ", strip at " << part.rect.y;
        }
    }
}

} // namespace frame_encoder_test
