/*
 * Tests pf::Image: decoding and encoding PNG, JPEG and GIF; the checks that refuse bytes before
 * decoding (size limits and JPEG Huffman tables); scaling, cropping and reducing; named and
 * deferred pictures; and the byte-bounded memory cache. Pictures are built from RGBA pixel
 * vectors, four bytes per pixel in rows, with a scale that divides pixel size into point size.
 * decodeCount and decodeCountOnThisThread count decodes, so a test can show that a decode was
 * skipped, done once, or done on the worker. The helpers build PNG and JPEG bytes by hand to
 * declare sizes or tables that no real picture needs.
 */
#include "platform/ui/Image.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/ImageMemoryCache.h"
#include "platform/ui/RemoteImageSlot.h"
#include "testkit/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace image_test {

// Six by two: two red columns, two green, two blue.
std::shared_ptr<pf::Image> stripes() {
    // Rows of RGBA: x 0-1 red, 2-3 green, 4-5 blue, all at alpha 255, for 6*2*4 = 48 bytes.
    std::vector<uint8_t> px;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 6; ++x) {
            uint8_t r = x < 2 ? 255 : 0, g = (x == 2 || x == 3) ? 255 : 0, b = x > 3 ? 255 : 0;
            px.insert(px.end(), {r, g, b, 255});
        }
    }
    // Width 6, height 2, scale 1, named stripes, with no source format.
    return std::make_shared<pf::Image>(6, 2, 1, std::move(px), "stripes", "");
}

std::string bigEndian(uint32_t v) {
    // Most significant byte first, as PNG and JPEG lengths need; bigEndian(13) gives the bytes 0,
    // 0, 0, 13.
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

TEST(Image, EncodesAndDecodesPngJpegAndTheFirstFrameOfAGif) {
    tk::TestEnvironment t;
    auto png = stripes()->pngData();
    ASSERT_TRUE(png);
    auto back = pf::Image::fromData(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sourceFormat(), "png");
    EXPECT_EQ(back->pixels(), stripes()->pixels());

    // Even quality 1.0 loses a little, so red is checked to within 3 of 200; decoding at scale 2
    // makes the 8x8 pixels 4x4 points.
    auto jpeg = pf::Image::withColor(pf::Color::rgb(200, 10, 10))->scaledTo({8, 8})->jpegData(1.0);
    ASSERT_TRUE(jpeg);
    auto decoded = pf::Image::fromData(*jpeg, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sourceFormat(), "jpeg");
    EXPECT_EQ(decoded->pixelWidth(), 8);
    EXPECT_EQ(decoded->size(), pf::Size(4, 4)) << "points at scale 2";
    EXPECT_NEAR(decoded->pixelAt(3, 3).red, 200, 3);

    // The explicit length of 35 is needed because the literal holds zero bytes, which would
    // otherwise end the string early.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                          "\x00\x02\x02\x44\x01\x00;",
                          35);
    auto g = pf::Image::fromData(gif);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->sourceFormat(), "gif");
    EXPECT_EQ(g->pixelAt(0, 0), pf::Color::rgb(255, 0, 0));
}

TEST(Image, BytesThatAreNoPictureOrTooLargeGiveNothing) {
    tk::TestEnvironment t;
    auto png = *stripes()->pngData();
    // A PNG signature and header declaring 100000 by 100000 pixels with nothing after them,
    // refused by its declared size rather than by a failed decode.
    std::string oversized = "\x89PNG\r\n\x1a\n" + bigEndian(13) + "IHDR" + bigEndian(100000) + bigEndian(100000) +
                            std::string("\x08\x06\x00\x00\x00", 5) + bigEndian(0);
    // Empty bytes, plain text, the first half of a real PNG, a JPEG start followed by junk, and
    // the oversized header all give null.
    for (const std::string& bytes : {std::string(), std::string("not a picture"), png.substr(0, png.size() / 2),
                                     std::string("\xFF\xD8\xFF\xE0garbage"), oversized}) {
        EXPECT_EQ(pf::Image::fromData(bytes), nullptr);
    }
    EXPECT_EQ(pf::Image::fromFile("/nonexistent/picture.png"), nullptr);
}

// The signature and header of a PNG declaring the size, depth and colour type (6: RGBA), then
// a little of a body: enough for the size check, no picture.
std::string declaredPng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour) {
    // The IHDR body: width and height big-endian, then depth, colour type and three zero bytes, 13
    // bytes in all.
    const std::string header = bigEndian(width) + bigEndian(height) +
                               std::string{static_cast<char>(depth), static_cast<char>(colour), 0, 0, 0};
    // Checksums are written as zero; only the declared size and depth matter to the refusals
    // below.
    return "\x89PNG\r\n\x1a\n" + bigEndian(13) + "IHDR" + header + bigEndian(0) + bigEndian(16) + "IDAT" +
           std::string("\x78\x9c\x00\x00\x00\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16) + bigEndian(0);
}

// A picture from outside is refused before any decode when it holds more pixels than a tablet
// screen at scale 2 shows (a 16-bit one when half that), however small its file.
TEST(Image, ContentPicturesLargerThanTheScreenAreRefusedBeforeDecoding) {
    tk::TestEnvironment t;
    struct Case {
        uint32_t width, height;
        uint8_t depth, colour;
    };
    // A 2048x1536 screen holds 3,145,728 pixels. 2049x2048 at 16 bits is 4,196,352, over both half
    // that (1,572,864) and the whole; 4097x2048 at 8 bits is 8,390,656.
    for (const Case c : {Case{6000, 6000, 8, 6}, Case{4000, 4000, 16, 6}, Case{4097, 2048, 8, 6},
                         Case{2049, 2048, 16, 2}, Case{2048, 2049, 16, 6}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.depth));
        const uint64_t decodes = pf::Image::decodeCount();
        EXPECT_EQ(pf::Image::fromData(declaredPng(c.width, c.height, c.depth, c.colour)), nullptr);
        // An unchanged count shows that no decode was started.
        EXPECT_EQ(pf::Image::decodeCount(), decodes);
    }
    // A picture as large as the screen still decodes.
    std::vector<uint8_t> px(static_cast<size_t>(2048) * 1536 * 4, 0x80);
    // This picture has exactly the screen's pixel count, so a picture at the limit is still
    // accepted; it is 2048*1536*4 bytes of grey.
    const auto screen = std::make_shared<pf::Image>(2048, 1536, 1, std::move(px), "screen", "")->pngData();
    ASSERT_TRUE(screen);
    const auto back = pf::Image::fromData(*screen);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 2048);
}

// A JPEG segment: marker, length (counting itself) and body.
std::string jpegSegment(uint8_t marker, const std::string& body) {
    // The length counts its own two bytes, so a 17-byte body gives 19, written high byte then low.
    const size_t length = body.size() + 2;
    const char head[] = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length)};
    return std::string(head, sizeof head) + body;
}

// A Huffman table segment: one table of class 0, slot 3 (no scan uses it), with the given
// code counts per length and as many values as `values` says.
std::string huffmanSegment(const std::vector<uint8_t>& counts, size_t values) {
    // Body: the class/slot byte 0x03, then 16 counts (missing ones are zero), then `values` bytes
    // of 1. For example, huffmanSegment({4}, 3) counts 4 codes but supplies only 3 values.
    std::string body(1, '\x03');
    for (size_t i = 0; i < 16; ++i) body += static_cast<char>(i < counts.size() ? counts[i] : 0);
    return jpegSegment(0xC4, body + std::string(values, '\x01'));
}

std::string insertedBefore(std::string jpeg, std::string_view marker, const std::string& bytes) {
    // rfind places the bytes before the last occurrence of the marker.
    return jpeg.insert(jpeg.rfind(marker), bytes);
}

TEST(Image, JpegHuffmanTablesAreCheckedBeforeDecoding) {
    tk::TestEnvironment t;
    const std::string jpeg = *pf::Image::withColor(pf::Color::rgb(10, 200, 10))->scaledTo({8, 8})->jpegData(0.9);
    const std::string scan = "\xFF\xDA", frame = "\xFF\xC0", end = "\xFF\xD9";
    const std::vector<uint8_t> tooMany(16, 17);                   // 272 codes
    const std::vector<uint8_t> full{0, 0, 0, 0, 0, 0, 0, 255, 1}; // 256 codes: 8 bits, then one of 9
    struct Case {
        const char* name;
        std::string bytes;
        bool decodes;
    };
    // Apart from the header-only bytes, each case adds bytes to a real 8x8 JPEG, before its last
    // scan, its frame or its end.
    const Case cases[] = {
        {"as written", jpeg, true},
        {"a table of 256 codes", insertedBefore(jpeg, scan, huffmanSegment(full, 256)), true},
        {"padding between segments", insertedBefore(jpeg, frame, std::string(3, '\0')), true},
        {"counts over 256, header only", std::string("\xFF\xD8\xFF\xC4\x01\x00\x00\xD9\xD9", 9), false},
        {"a table of 272 codes", insertedBefore(jpeg, scan, huffmanSegment(tooMany, 272)), false},
        {"a table of 272 codes between scans", insertedBefore(jpeg, end, huffmanSegment(tooMany, 272)), false},
        {"fewer values than counted", insertedBefore(jpeg, scan, huffmanSegment({4}, 3)), false},
        {"more values than counted", insertedBefore(jpeg, scan, huffmanSegment({4}, 5)), false},
        {"a table cut short", insertedBefore(jpeg, scan, jpegSegment(0xC4, std::string(10, '\0'))), false},
        {"no end of image", jpeg.substr(0, jpeg.size() - 2), false},
    };
    for (const Case& c : cases) {
        auto image = pf::Image::fromData(c.bytes);
        EXPECT_EQ(image != nullptr, c.decodes) << c.name;
        if (image) {
            // Any JPEG that does decode must be the 8x8 original.
            EXPECT_EQ(image->pixelWidth(), 8) << c.name;
        }
    }
}

TEST(Image, SizesThatAreNoSizeGiveNoPicture) {
    tk::TestEnvironment t;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Sides of 3e9, NaN, infinity and 1e300 are not usable sizes: scaling and cropping give null,
    // and blank gives an empty picture.
    for (const pf::Size bogus :
         {pf::Size{3e9, 1}, pf::Size{1, 3e9}, pf::Size{nan, 4}, pf::Size{inf, 4}, pf::Size{1e300, 1e300}}) {
        EXPECT_EQ(stripes()->scaledTo(bogus), nullptr) << bogus.width << "x" << bogus.height;
        EXPECT_EQ(stripes()->scaledAndCroppedTo(bogus), nullptr) << bogus.width << "x" << bogus.height;
        EXPECT_TRUE(pf::Image::blank(bogus, 2, "bogus")->isEmpty()) << bogus.width << "x" << bogus.height;
    }
    // A NaN scale also gives an empty blank, while 10x5 at scale 2 keeps its point size.
    EXPECT_TRUE(pf::Image::blank({10, 10}, nan, "no scale")->isEmpty());
    EXPECT_EQ(pf::Image::blank({10, 5}, 2, "ok")->size(), pf::Size(10, 5));
    EXPECT_TRUE(stripes()->scaledTo({-4, 2})->isEmpty()); // a negative side is an empty picture
}

TEST(Image, NamedFilesScalingAndCentredCropping) {
    tk::TestEnvironment t;
    // A missing name still gives a picture, empty and flagged missing, so callers need not check
    // for null.
    auto missing = pf::Image::named("no_such_picture");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isEmpty());
    EXPECT_EQ(missing->name(), "no_such_picture");
    EXPECT_TRUE(missing->isMissing());
    EXPECT_EQ(missing->displayName(), "missing:no_such_picture");
    EXPECT_TRUE(missing->scaledTo({4, 4})->isMissing()) << "a scaled form of a missing picture is missing too";
    auto bundled = pf::Image::named("lightface.png");
    EXPECT_FALSE(bundled->isMissing());
    EXPECT_EQ(bundled->displayName(), "lightface.png");
    EXPECT_FALSE(missing->pngData());

    std::string path = t.home() + "/tmp/face@2x.png";
    // The @2x suffix sets scale 2, so the 6x2 pixels become 3x1 points.
    std::ofstream(path, std::ios::binary) << *stripes()->pngData();
    auto file = pf::Image::fromFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->scale(), 2);
    EXPECT_EQ(file->size(), pf::Size(3, 1));
    EXPECT_EQ(file->name(), "face@2x.png");

    // Cropping 6x2 to a 2x2 square keeps the centre columns 2 and 3, both green.
    auto middle = stripes()->scaledAndCroppedTo({2, 2});
    EXPECT_EQ(middle->pixelWidth(), 2);
    EXPECT_EQ(middle->pixelHeight(), 2);
    EXPECT_EQ(middle->pixelAt(0, 0), pf::Color::rgb(0, 255, 0)) << "the middle third";
    EXPECT_EQ(middle->pixelAt(1, 1), pf::Color::rgb(0, 255, 0));

    // A 3x1 point size at scale 2 needs 6x2 pixels.
    auto wide = stripes()->scaledTo({3, 1}, 2);
    EXPECT_EQ(wide->pixelWidth(), 6);
    EXPECT_EQ(wide->pixelHeight(), 2);
    EXPECT_EQ(wide->scale(), 2);

    // withColor gives a 1x1 picture of that colour.
    auto dot = pf::Image::withColor(pf::Color::rgb(235, 235, 235));
    EXPECT_EQ(dot->size(), pf::Size(1, 1));
    EXPECT_EQ(dot->pixelAt(0, 0), pf::Color::rgb(235, 235, 235));
}

TEST(Image, NamedPicturesAreDecodedOffTheMainThread) {
    tk::TestEnvironment t;
    // Both counts are read before the named call, so only its decodes are measured.
    const uint64_t onMain = pf::Image::decodeCountOnThisThread();
    const uint64_t before = pf::Image::decodeCount();
    auto named = pf::Image::named("lightface.png");
    ASSERT_FALSE(named->isMissing());
    // The size comes from the file's header at once; the pixels come later from the worker.
    EXPECT_GT(named->pixelWidth(), 0) << "its size is known at once";
    // Advancing 10 ms lets the worker's decode arrive on the main loop.
    t.advance(0.01);
    EXPECT_EQ(pf::Image::decodeCount() - before, 1u);
    EXPECT_TRUE(named->holdsPixels()) << "the worker's pixels are in place";
    const auto path = pf::Image::pathForName("lightface.png");
    const auto decoded = pf::Image::fromFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(named->pixels() == decoded->pixels());
    // The named decode ran on the worker, so the fromFile comparison is the only decode on this
    // thread.
    EXPECT_EQ(pf::Image::decodeCountOnThisThread(), onMain + 1) << "only the comparison's own decode was here";
    EXPECT_EQ(pf::Image::named("lightface.png"), named) << "kept by name";
}

// Pictures drawn before the worker answers: the one it is decoding is waited for, the ones
// still queued or held back are taken from it, so none is decoded twice.
TEST(Image, NamedPicturesReadAtOnceAreDecodedOnce) {
    tk::TestEnvironment t;
    std::vector<std::string> names;
    // Takes the PNGs that sit beside lightface.png, leaving out @-scaled variants, and sorts them
    // so the choice is fixed.
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(pf::Image::pathForName("lightface.png")).parent_path())) {
        const std::string file = entry.path().filename().string();
        if (file.size() > 4 && file.ends_with(".png") && file.find('@') == std::string::npos) names.push_back(file);
    }
    std::sort(names.begin(), names.end());
    // More pictures than the queue hands out at once, so 8 wait behind the rest.
    constexpr size_t kPictures = pf::ImageDecodeQueue::kMaxHanded + 8; // some held back
    ASSERT_GE(names.size(), kPictures);
    names.resize(kPictures);
    const uint64_t before = pf::Image::decodeCount();
    std::vector<pf::ImagePtr> pictures;
    // All are named before any turn runs, so the pixel reads below happen before the worker
    // answers.
    for (const auto& name : names) pictures.push_back(pf::Image::named(name));
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture->name());
        const auto own = pf::Image::fromFile(pf::Image::pathForName(picture->name()));
        ASSERT_TRUE(own);
        EXPECT_TRUE(picture->pixels() == own->pixels());
    }
    t.advance(0.01);
    // kPictures decodes for the named pictures, each decoded once whether waited for or taken,
    // plus one fromFile decode per picture.
    EXPECT_EQ(pf::Image::decodeCount() - before, 2 * kPictures) << "each once, and once for the comparison";
    EXPECT_EQ(pf::RemotePictures::current().decodesInFlight(), 0u);
}

TEST(Image, DeferredFilesReadTheirHeaderNowAndTheirPixelsWhenNeeded) {
    tk::TestEnvironment t;
    const std::string png = *stripes()->pngData();
    // The @2x in the name gives scale 2 here too.
    const std::string path = t.home() + "/tmp/frame@2x.png";
    std::ofstream(path, std::ios::binary) << png;
    auto deferred = pf::Image::fromFileDeferred(path);
    ASSERT_TRUE(deferred);
    EXPECT_EQ(deferred->name(), "frame@2x.png");
    EXPECT_EQ(deferred->scale(), 2);
    EXPECT_EQ(deferred->size(), pf::Size(3, 1));
    EXPECT_EQ(deferred->sourceFormat(), "png");
    EXPECT_EQ(deferred->pixels(), stripes()->pixels());
    EXPECT_EQ(deferred->pixelAt(5, 1), pf::Color::rgb(0, 0, 255));

    // A body cut off after the header gives clear pixels of the announced size; a file that
    // is no picture, or none, gives nothing.
    std::ofstream(path, std::ios::binary) << png.substr(0, 40);
    // The first 40 bytes hold the header; the pixels are 6*2*4 = 48 bytes, all clear.
    auto cut = pf::Image::fromFileDeferred(path);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixels().size(), 6u * 2u * 4u);
    EXPECT_EQ(cut->pixelAt(0, 0), pf::Color::clear());
    std::ofstream(path, std::ios::binary) << "not a picture";
    EXPECT_FALSE(pf::Image::fromFileDeferred(path));
    EXPECT_FALSE(pf::Image::fromFileDeferred(t.home() + "/tmp/none.png"));
}

TEST(Image, AReducedCopyAveragesTheAreaEachPixelCoversAndKeepsItsSizeInPoints) {
    const std::vector<uint8_t> red{200, 30, 40, 255}, blue{20, 30, 240, 255}, clear{0, 0, 0, 0};
    std::vector<uint8_t> px;
    // Row 0: red, blue, clear, red; row 1: blue, red, clear, clear.
    for (const auto* p : {&red, &blue, &clear, &red, &blue, &red, &clear, &clear})
        px.insert(px.end(), p->begin(), p->end());
    // 4x2 pixels at scale 2 make 2x1 points, so a 2x1-pixel reduction can keep the same point
    // size.
    const pf::Image picture(4, 2, 2, px, "p", "png");
    auto reduced = picture.reducedTo(2, 1);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->size(), picture.size());
    EXPECT_EQ(reduced->name(), "p");
    // Left: two red, two blue. Right: one red, three clear: red, a quarter covered.
    EXPECT_EQ(reduced->pixelAt(0, 0), pf::Color::rgb(110, 30, 140));
    // Clear pixels add no colour, so red keeps 200,30,40 with alpha 255/4, about 64.
    EXPECT_EQ(reduced->pixelAt(1, 0), pf::Color::rgb(200, 30, 40, 64 / 255.0));
    // Zero sides, or a target larger than the 4x2 source, give null.
    for (const auto& [w, h] : {std::pair{0, 1}, {2, 0}, {5, 1}, {2, 3}}) EXPECT_FALSE(picture.reducedTo(w, h));
}

TEST(Image, TheMemoryCacheDropsTheLeastRecentlyUsedPastItsBytes) {
    auto picture = [] { return std::make_shared<pf::Image>(1024, 1024, 1, std::vector<uint8_t>(), "", "png"); };
    // How many 1024x1024 pictures fit the bound by costOf; at least two are needed for an eviction
    // to show.
    const size_t fitting = pf::ImageMemoryCache::kMaxBytes / pf::ImageMemoryCache::costOf("p0", *picture());
    ASSERT_GE(fitting, 2u);
    pf::ImageMemoryCache cache;
    // A weak pointer expires once the cache drops the last reference to its picture.
    std::vector<std::weak_ptr<pf::Image>> held;
    for (size_t i = 0; i < fitting; ++i) {
        auto p = picture();
        held.push_back(p);
        cache.insert("p" + std::to_string(i), std::move(p));
    }
    EXPECT_LE(cache.bytes(), pf::ImageMemoryCache::kMaxBytes);
    for (const auto& h : held) EXPECT_FALSE(h.expired()) << "all fit";

    // find marks p0 as used, so p1 becomes the least recently used.
    EXPECT_EQ(cache.find("p0"), held[0].lock()) << "p0 is now the most recent";
    cache.insert("new", picture());
    EXPECT_LE(cache.bytes(), pf::ImageMemoryCache::kMaxBytes);
    EXPECT_TRUE(held[1].expired()) << "the least recently used is gone from memory";
    EXPECT_EQ(cache.find("p1"), nullptr);
    EXPECT_NE(cache.find("p0"), nullptr);
    EXPECT_NE(cache.find("new"), nullptr);
    EXPECT_NE(cache.find("p" + std::to_string(fitting - 1)), nullptr);

    // 4096x2048 is eight times the pixels of a 1024x1024 picture; an entry costing more than the
    // whole bound is turned away without evicting anything.
    cache.insert("huge", std::make_shared<pf::Image>(4096, 2048, 1, std::vector<uint8_t>(), "", "png"));
    EXPECT_EQ(cache.find("huge"), nullptr) << "larger than the whole bound: not kept";
    EXPECT_NE(cache.find("p0"), nullptr) << "nor does it push out what fits";
}

} // namespace image_test
