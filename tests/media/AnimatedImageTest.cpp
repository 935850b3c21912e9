/*
 * Tests GIF decoding and the animated image view on GIFs built in memory, where each frame paints
 * one top left pixel in a chosen colour with a chosen delay and disposal. makeGif writes a header
 * and colour table, then for each frame a control block, a one-pixel image and its data, then a
 * trailer, using le16 for every two-byte field. Decoding is checked through
 * AnimatedImage::fromGifData, Image::fromData and AnimatedImageView, with the scene's virtual
 * clock stepping the frames. Data that is no animation, is cut short or asks for too large a
 * canvas must give a still or nothing.
 */
#include "platform/media/AnimatedImage.h"
#include "platform/media/AnimatedImageView.h"
#include "platform/ui/Image.h"
#include "testkit/TestScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace animated_image_test {

struct GifFrame {
    uint8_t colour; // index into red, green, blue, white
    int delayCentiseconds;
    int disposal = 0;
};

// Appends v low byte first; bits above the sixteenth are dropped, so a width of 70000 would be
// written as 4464.
void le16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// A GIF whose frames each paint one pixel at the top left of the canvas in one colour.
std::string makeGif(unsigned width, unsigned height, const std::vector<GifFrame>& frames) {
    std::string out = "GIF89a";
    le16(out, width);
    le16(out, height);
    out += std::string("\x81\x00\x00", 3); // four colours
    out += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    for (const auto& f : frames) {
        out += std::string("\x21\xF9\x04", 3);
        out += static_cast<char>(f.disposal << 2);
        le16(out, static_cast<unsigned>(f.delayCentiseconds));
        out += std::string("\x00\x00", 2);
        out += '\x2C';
        // Each frame is a one by one image at the canvas origin whatever the canvas size, which is
        // why the file barely grows with width and height.
        for (unsigned v : {0u, 0u, 1u, 1u}) le16(out, v);
        out += '\x00';
        // Code size 2: clear, the colour, end, in three-bit codes.
        out += std::string("\x02\x02", 2);
        // The colour index is shifted into the middle three-bit code, between the two fixed codes;
        // an index above 7 would overwrite the end code's bits.
        out += static_cast<char>(0x04 | (f.colour << 3) | 0x40);
        out += std::string("\x01\x00", 2);
    }
    out += '\x3B';
    return out;
}

std::string makePng() {
    // A 2 by 3 still whose 24 bytes give four bytes to each pixel, all 90, encoded as PNG.
    pf::Image still(2, 3, 1, std::vector<uint8_t>(2 * 3 * 4, 90), "", "");
    return *still.pngData();
}

const pf::Color kRed = pf::Color::rgb(255, 0, 0);
const pf::Color kGreen = pf::Color::rgb(0, 255, 0);
const pf::Color kBlue = pf::Color::rgb(0, 0, 255);

TEST(AnimatedImage, ThreeFramesPlayInTurnWithTheirDelays) {
    tk::TestScene s;
    const std::string gif = makeGif(1, 1, {{0, 10}, {1, 20}, {2, 30}});
    auto decoded = pf::AnimatedImage::fromGifData(gif);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->frames().size(), 3u);
    EXPECT_EQ(decoded->delays(), (std::vector<double>{0.1, 0.2, 0.3}));

    auto view = pf::AnimatedImageView::initWithData(gif, {0, 0, 100, 100});
    s.screen()->addSubview(view);
    // Each step: time to move on, the frame then showing and its colour.
    struct Step {
        double seconds;
        size_t frame;
        pf::Color colour;
    };
    // Steps add up to a running time: 0 and 0.09 still show the first frame, 0.10 the second, 0.29
    // still the second, 0.30 the third, and 0.60, the sum of all delays, wraps back to the first,
    // as does 1.20.
    const Step steps[] = {{0, 0, kRed},     {0.09, 0, kRed}, {0.01, 1, kGreen}, {0.19, 1, kGreen},
                          {0.01, 2, kBlue}, {0.3, 0, kRed},  {0.6, 0, kRed}};
    double at = 0;
    for (const auto& step : steps) {
        s.advance(step.seconds);
        at += step.seconds;
        EXPECT_EQ(view->currentFrame(), step.frame) << at;
        EXPECT_EQ(view->image()->pixelAt(0, 0), step.colour) << at;
    }
    // The view ends on frame index 0, which the dump reports counting from one.
    EXPECT_NE(s.ui.dump().find("gif(frame 1 of 3)"), std::string::npos);

    // New still data ends the animation.
    view->setData(makePng());
    s.advance(1);
    EXPECT_EQ(view->animatedImage(), nullptr);
    EXPECT_EQ(view->image()->size(), (pf::Size{2, 3}));
}

TEST(AnimatedImage, DataThatIsNoAnimationShowsStillOrNothing) {
    tk::TestScene s;
    struct Case {
        const char* what;
        std::string data;
        bool picture;
    };
    const std::string three = makeGif(1, 1, {{0, 10}, {1, 20}, {2, 30}});
    // Only the PNG and the one-frame GIF give a picture, and none gives an animation, since one
    // frame is shown as a still. The 25-byte cut is 6 signature bytes, 4 size bytes, 3 header
    // bytes and the 12-byte colour table, ending just before the first frame.
    const Case cases[] = {
        {"a PNG", makePng(), true},
        {"a GIF of one frame", makeGif(1, 1, {{2, 50}}), true},
        {"three bytes", "GIF", false},
        {"nothing", "", false},
        {"the GIF signature and junk", "GIF8junkjunkjunk", false},
        {"the GIF header and no frame", three.substr(0, 25), false},
        {"bytes that are no picture", "<html>not found</html>", false},
    };
    for (const auto& c : cases) {
        auto view = pf::AnimatedImageView::initWithData(c.data);
        EXPECT_EQ(view->image() != nullptr, c.picture) << c.what;
        EXPECT_EQ(view->animatedImage(), nullptr) << c.what;
    }
}

TEST(AnimatedImage, HostileGifsDecodeSafelyOrNotAtAll) {
    tk::TestScene s;
    // Frames that restore the one before them, and delays of nothing.
    const std::string restoring = makeGif(1, 1, {{0, 0, 3}, {1, 0, 3}, {2, 1, 3}});
    auto decoded = pf::AnimatedImage::fromGifData(restoring);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->frames().size(), 3u);
    EXPECT_EQ(decoded->frames()[2]->pixelAt(0, 0), kBlue);
    // Delays of 0 and 1 centisecond come back as 0.1 s each.
    EXPECT_EQ(decoded->delays(), (std::vector<double>{0.1, 0.1, 0.1}));

    // Every cut of an animation gives whole frames or none.
    for (size_t n = 0; n < restoring.size(); ++n) {
        // Every prefix, from empty to one byte short of the whole, is tried; any that yields an
        // animation must pair each frame with a delay.
        auto cut = pf::AnimatedImageView::initWithData(restoring.substr(0, n));
        if (auto a = cut->animatedImage()) {
            EXPECT_EQ(a->frames().size(), a->delays().size()) << n;
        }
    }
    // Canvases too large in all, however small each frame's own area.
    EXPECT_EQ(pf::AnimatedImage::fromGifData(makeGif(4000, 4000, {{0, 10}, {1, 10}, {2, 10}})), nullptr);
    EXPECT_EQ(pf::AnimatedImage::fromGifData(makeGif(9000, 9000, {{0, 10}})), nullptr);
    EXPECT_EQ(pf::AnimatedImage::fromGifData(makeGif(0, 1, {{0, 10}})), nullptr);
}

TEST(AnimatedImage, ASmallFileBuysNoHugeCanvas) {
    tk::TestScene s;
    struct Case {
        unsigned width, height;
        size_t frames;
        bool decodes, firstFrameDecodes;
    };
    // Each frame paints one pixel: 49 bytes for one frame, 72 for two, whatever the canvas.
    const Case cases[] = {
        {4098, 8494, 2, false, false}, {4098, 8494, 1, false, false}, {4098, 4000, 2, false, false},
        {700, 700, 1, true, true},     {701, 700, 1, false, false},   {350, 700, 2, true, true},
        {700, 600, 2, false, true},
    };
    for (const auto& c : cases) {
        // Sizes follow from makeGif: 25 header bytes, 23 per frame and one trailer byte, so 49 for
        // one frame and 72 for two. 700 by 700 is 490,000 pixels from 49 bytes and decodes, 701 by
        // 700 does not; 350 by 700 twice is again 490,000 from 72 bytes and decodes; 700 by 600
        // twice is 840,000 and is refused as an animation, though its single 420,000-pixel frame
        // still decodes as an Image.
        const std::string gif = makeGif(c.width, c.height, std::vector<GifFrame>(c.frames, {0, 10}));
        const std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(gif.size()) + " bytes";
        auto animation = pf::AnimatedImage::fromGifData(gif);
        EXPECT_EQ(animation != nullptr, c.decodes) << what;
        if (animation) {
            EXPECT_EQ(animation->frames().size(), c.frames) << what;
        }
        EXPECT_EQ(pf::Image::fromData(gif) != nullptr, c.firstFrameDecodes) << what;
        auto view = pf::AnimatedImageView::initWithData(gif);
        // The view follows the animation decoder, not Image::fromData: in the 700 by 600 case it
        // shows nothing although the first frame alone would decode.
        EXPECT_EQ(view->image() != nullptr, c.decodes) << what;
    }
}

} // namespace animated_image_test
