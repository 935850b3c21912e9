#pragma once
// Pictures: decoded RGBA pixels with a scale (pixels per point) and the name they came by.
// Bytes are decoded only after a size check and only when they start like a PNG, JPEG, GIF
// or BMP; anything else is not a picture. A GIF gives its first frame. A picture made from
// bytes or a file keeps its source, so its pixels can be dropped and decoded again.
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

class RemotePictures;

// What a view shows of a picture: the part of it in sight (in the picture's points) and the
// pixels of the screen that part covers.
struct ShownPart {
    Rect part;
    Size pixels;
};

class Image {
public:
    // Largest picture we decode: each side and the whole pixel count.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = 40'000'000;
    // A GIF's header alone sets its canvas, however little its frames paint, so a tiny file
    // could ask for a huge decode: it gets at most this many pixels per byte of file.
    static constexpr int64_t kMaxGifPixelsPerByte = 10'000;
    // Pictures from outside (content, downloads) are shown at most three times a 2x phone's
    // width, as the zoomed large picture: larger ones are refused before decoding, 16-bit
    // ones at half this.
    static constexpr int64_t kMaxContentPixels = 4096 * 2048;

    // nullptr when the bytes are not a picture (or larger than kMaxContentPixels).
    [[nodiscard]] static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1,
                                                         std::string name = {});
    // The same, but only the header is read now and the pixels are decoded on the picture
    // worker, as a named picture's are (read before it is done, they are decoded then).
    [[nodiscard]] static std::shared_ptr<Image> fromDataOnWorker(std::string bytes, double scale = 1);
    // nullptr when the file is missing or not a picture. "@2x"/"@3x" in the name set the scale.
    [[nodiscard]] static std::shared_ptr<Image> fromFile(const std::string& path);
    // The same, but only the file's header is read now: the pixels are decoded when first
    // needed, as the platform does for pictures read by path, so a long sequence of large
    // pictures costs nothing until shown. nullptr when the header is not a picture's; a body
    // that then fails to decode gives clear pixels.
    [[nodiscard]] static std::shared_ptr<Image> fromFileDeferred(const std::string& path);
    // A picture from the application's resources by name, with or without its extension
    // ("tabbar_bg", "topBarImage.png"), preferring the device scale's "@2x" form. Never
    // nullptr: a missing resource, or one whose header is no picture's, gives an empty image
    // that keeps the name and is marked missing. Its header is read now and its pixels are
    // decoded on the picture worker, so a screen's first showing does not wait for its own
    // pictures; pixels read before the worker is done are decoded then and there.
    static std::shared_ptr<Image> named(const std::string& name);
    // The full path of a named resource picture, or empty.
    static std::string pathForName(const std::string& name);
    // A 1 × 1 picture of the colour (scale 1).
    static std::shared_ptr<Image> withColor(const Color& color);
    // A transparent picture of the given size in points, standing for what a screenshot of
    // a view would show; `description` says what was captured.
    static std::shared_ptr<Image> blank(Size size, double scale, std::string description);

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    double scale() const { return m_scale; }
    // Size in points: pixels divided by the scale.
    Size size() const;
    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    // The resource name, file name or capture description it came from (may be empty).
    const std::string& name() const { return m_name; }
    // A resource asked for by name that the bundle lacks (or that is no picture).
    bool isMissing() const { return m_missing; }
    // What a screen dump shows: the name, or "missing:NAME" for a missing resource.
    std::string displayName() const;
    // "png", "jpeg", "gif", "bmp" for decoded pictures, "" for made ones.
    const std::string& sourceFormat() const { return m_format; }
    // RGBA, 8 bits each, rows top to bottom.
    const std::vector<uint8_t>& pixels() const;
    // Drops the decoded pixels of a picture that can decode them again from its source (its
    // bytes or file); they come back when next read. False when there is nothing to drop.
    bool discardPixels() const;
    // The same on the main thread, the pixels freed on the picture worker.
    bool discardPixelsLater() const;
    bool holdsPixels() const { return m_decoded && !m_pixels.get().empty(); }
    // Bytes of decoded pixels held by all pictures of the process.
    static size_t decodedBytesHeld();
    // How many times the process has decoded picture bytes, and how many of those the
    // calling thread did.
    static uint64_t decodeCount();
    static uint64_t decodeCountOnThisThread();
    // Decoded pixels held and encoded bytes kept by this picture.
    size_t bytesHeld() const;
    // Whether the picture was decoded from exactly these bytes.
    bool isDecodedFrom(std::string_view bytes) const;
    // Told apart from every other picture made in the process (copies share it).
    uint64_t serial() const { return m_serial; }
    Color pixelAt(int x, int y) const; // clear outside the picture

    // Encoded forms; nullopt for an empty picture. Quality 0 to 1.
    [[nodiscard]] std::optional<std::string> jpegData(double quality) const;
    [[nodiscard]] std::optional<std::string> pngData() const;

    // A new picture of `size` points at `scale`: stretched to fill it, or scaled to cover it
    // and cropped around the centre.
    std::shared_ptr<Image> scaledTo(Size size, double scale = 1) const;
    std::shared_ptr<Image> scaledAndCroppedTo(Size size, double scale = 1) const;
    // A part of the picture (in its pixels) copied at fewer or as many pixels.
    struct Reduction {
        int x = 0, y = 0, width = 0, height = 0;
        int pixelWidth = 0, pixelHeight = 0; // the copy's
        bool operator==(const Reduction&) const = default;
    };
    // A copy of fewer pixels, each the average of the area it covers, at the scale that keeps
    // the size in points. nullptr when either side is not between 1 and the picture's own.
    std::shared_ptr<Image> reducedTo(int pixelWidth, int pixelHeight) const;
    // The same of a part, at the scale that keeps the part's width in points; nullptr when the
    // part is not inside the picture or a side of the copy is not between 1 and the part's.
    std::shared_ptr<Image> reducedTo(const Reduction& reduction) const;
    // The copy a view showing `shown` of the picture keeps: the part in sight at the pixels it
    // covers (never more than its own), when that holds a quarter of the picture's pixels or
    // fewer; nullopt when the picture itself serves.
    std::optional<Reduction> pixelsToShow(const ShownPart& shown) const;

    // Stretchable caps: the same picture with insets that stay unscaled when stretched.
    std::shared_ptr<Image> resizable(const EdgeInsets& caps) const;
    const EdgeInsets& capInsets() const { return m_caps; }

    Image(int width, int height, double scale, std::vector<uint8_t> pixels, std::string name, std::string format);

private:
    int m_width = 0;
    int m_height = 0;
    double m_scale = 1;
    void decodeDeferred() const;
    bool discardable() const; // decoded, and able to decode again
    static std::shared_ptr<Image> fromBytes(std::string_view bytes, double scale, std::string name, int64_t maxPixels);
    // A picture of these bytes whose pixels are decoded later; nullptr when the header is no
    // picture's.
    static std::shared_ptr<Image> deferredFrom(std::shared_ptr<const std::string> bytes, double scale,
                                               int64_t maxPixels = kMaxPixels);
    // Starts the decoding of its bytes on the picture worker, whose pixels it takes.
    static void decodeOnWorker(const std::shared_ptr<Image>& image);
    // Takes the pixels a worker decoded from its bytes, unless it decoded them itself meanwhile.
    void adoptDecoded(const Image& decoded) const;

    // Pixels counted in the process-wide total.
    class Pixels {
    public:
        Pixels() = default;
        explicit Pixels(std::vector<uint8_t> bytes);
        Pixels(const Pixels& other);
        Pixels(Pixels&& other) noexcept;
        Pixels& operator=(const Pixels& other);
        Pixels& operator=(Pixels&& other) noexcept;
        ~Pixels();
        const std::vector<uint8_t>& get() const { return m_bytes; }
        void set(std::vector<uint8_t> bytes);
        std::vector<uint8_t> take();

    private:
        std::vector<uint8_t> m_bytes;
    };

    mutable Pixels m_pixels;
    uint64_t m_serial;
    mutable bool m_decoded = true;
    std::shared_ptr<const std::string> m_sourceBytes; // encoded, when made from bytes
    std::string m_sourcePath;                         // the file, when read by path
    std::string m_name;
    std::string m_format;
    EdgeInsets m_caps;
    bool m_missing = false;
    // Whose worker is decoding the bytes of a named picture, until it answers.
    mutable std::weak_ptr<RemotePictures> m_decodingOn;
};

using ImagePtr = std::shared_ptr<Image>;

} // namespace pf
