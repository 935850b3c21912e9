#include "platform/ui/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/CHandle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/LargePages.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageMemoryCache.h"
#include "platform/ui/RemoteImageSlot.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace pf {

namespace {

constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

std::string sniffFormat(std::string_view b) {
    auto starts = [&](std::string_view magic) {
        return b.size() >= magic.size() && b.substr(0, magic.size()) == magic;
    };
    if (starts("\x89PNG\r\n\x1a\n")) return "png";
    if (starts("\xFF\xD8\xFF")) return "jpeg";
    if (starts("GIF87a") || starts("GIF89a")) return "gif";
    if (starts("BM")) return "bmp";
    return {};
}

bool decodedSizeFits(const std::string& format, int w, int h, size_t fileBytes, int64_t maxPixels = Image::kMaxPixels) {
    if (w <= 0 || h <= 0 || w > Image::kMaxSide || h > Image::kMaxSide) return false;
    const int64_t pixels = static_cast<int64_t>(w) * h;
    if (pixels > maxPixels) return false;
    return format != "gif" || pixels <= Image::kMaxGifPixelsPerByte * static_cast<int64_t>(fileBytes);
}

// The tables of one Huffman table segment (after its length): each a class and slot byte,
// sixteen code counts and then that many values, filling the segment exactly.
bool huffmanTablesFit(std::string_view segment) {
    size_t at = 0;
    while (at < segment.size()) {
        if (segment.size() - at < 17) return false;
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += static_cast<uint8_t>(segment[at + i]);
        if (codes > 256 || segment.size() - at - 17 < codes) return false;
        at += 17 + codes;
    }
    return true;
}

// stb_image 2.27 builds a Huffman table from its counts before checking them: more than 256
// codes write past its arrays. So every table segment of a JPEG is checked first, those
// between the scans of a progressive picture too. Markers are found as a decoder finds them:
// bytes between segments and scan data are passed over, where 0xFF 0x00 is a data byte and
// 0xFF 0xD0..0xD7 a restart. A segment running past the bytes is refused, and so is a picture
// with no end marker, which the decoder refuses too.
bool jpegTablesFit(std::string_view b) {
    auto byteAt = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
    size_t at = 2; // past the start of image
    while (at < b.size()) {
        if (byteAt(at++) != 0xFF) continue;
        while (at < b.size() && byteAt(at) == 0xFF) ++at; // fill bytes
        if (at >= b.size()) break;
        const uint8_t marker = byteAt(at++);
        if (marker == 0xD9) return true;
        const bool standalone = marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone) continue;
        if (b.size() - at < 2) return false;
        const size_t length = static_cast<size_t>(byteAt(at)) << 8 | byteAt(at + 1);
        if (length < 2 || b.size() - at < length) return false;
        if (marker == 0xC4 && !huffmanTablesFit(b.substr(at + 2, length - 2))) return false;
        at += length;
    }
    return false;
}

std::optional<std::string> readFile(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data(static_cast<size_t>(size), '\0');
    in.read(data.data(), static_cast<std::streamsize>(size));
    if (static_cast<size_t>(in.gcount()) != data.size()) return std::nullopt;
    return data;
}

double scaleFromName(const std::string& file) {
    std::string stem = std::filesystem::path(file).stem().string();
    if (stem.size() > 3 && stem.ends_with("@3x")) return 3;
    if (stem.size() > 3 && stem.ends_with("@2x")) return 2;
    return 1;
}

// Named pictures of the bundle's resources folder: an index of its files by name (searched
// through subfolders once, so "@2x" forms and pictures kept in folders are found) and a
// bounded cache of what was loaded.
class ImageResources {
public:
    static std::shared_ptr<ImageResources> create() { return std::make_shared<ImageResources>(); }

    ImageResources() {
        std::filesystem::path root = Bundle::resourceDirectory();
        std::error_code ec;
        if (!std::filesystem::is_directory(root, ec)) return;
        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec)) files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) m_files.emplace(f.filename().string(), f.string());
    }

    std::string find(const std::string& name, double deviceScale) const {
        if (name.empty()) return {};
        std::filesystem::path p(name);
        std::string ext = p.extension().string();
        std::string stem = p.stem().string();
        std::vector<std::string> candidates;
        auto scaled = [&](const std::string& e) {
            if (deviceScale >= 3) candidates.push_back(stem + "@3x" + e);
            if (deviceScale >= 2) candidates.push_back(stem + "@2x" + e);
            candidates.push_back(stem + e);
        };
        static const char* known[] = {".png", ".jpg", ".jpeg", ".gif", ".bmp"};
        bool hasKnownExtension =
            std::any_of(std::begin(known), std::end(known), [&](const char* k) { return ext == k; });
        if (hasKnownExtension) {
            scaled(ext);
        } else {
            stem = name;
            for (const char* k : known) scaled(k);
        }
        for (const auto& c : candidates) {
            auto it = m_files.find(c);
            if (it != m_files.end()) return it->second;
        }
        return {};
    }

    ImageMemoryCache cache;

private:
    std::map<std::string, std::string> m_files;
};

std::shared_ptr<ImageResources> resources() { return Environment::current().service<ImageResources>(); }

void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Pixels along one side: points times scale, rounded up or to the nearest; a negative length
// is none; nullopt when the length or scale is no number or the side would be too long.
std::optional<int> pixelsFor(double points, double scale, bool roundUp) {
    const double pixels = std::max(points, 0.0) * scale;
    if (!std::isfinite(points) || !std::isfinite(pixels) || pixels < 0) return std::nullopt;
    const double whole = roundUp ? std::ceil(pixels) : std::round(pixels);
    if (whole > Image::kMaxSide) return std::nullopt;
    return static_cast<int>(whole);
}

uint8_t toByte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

std::atomic<size_t> g_decodedBytes{0};
std::atomic<uint64_t> g_decodes{0};
thread_local uint64_t t_decodes = 0;
std::atomic<uint64_t> g_serials{0};

// Each pixel of the copy averages the block of source pixels it covers (no side larger than the
// source's), colour weighted by alpha so clear pixels lend none to their neighbours. The source
// is sw by sh pixels whose rows lie `stride` bytes apart.
std::vector<uint8_t> areaAverage(const uint8_t* src, size_t stride, int sw, int sh, int dw, int dh) {
    std::vector<int> xs(static_cast<size_t>(dw) + 1);
    for (int x = 0; x <= dw; ++x) xs[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * sw / dw);
    std::vector<uint8_t> out(static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
    std::vector<uint64_t> sums(static_cast<size_t>(dw) * 4); // colour times alpha, and alpha
    uint8_t* o = out.data();
    for (int y = 0; y < dh; ++y) {
        const auto y0 = static_cast<int>(int64_t{y} * sh / dh);
        const auto y1 = static_cast<int>(int64_t{y + 1} * sh / dh);
        std::fill(sums.begin(), sums.end(), 0);
        for (int sy = y0; sy < y1; ++sy) {
            const uint8_t* p = src + static_cast<size_t>(sy) * stride;
            uint64_t* s = sums.data();
            for (size_t x = 0; x < static_cast<size_t>(dw); ++x, s += 4) {
                for (int sx = xs[x]; sx < xs[x + 1]; ++sx, p += 4) {
                    s[0] += static_cast<uint64_t>(p[0] * p[3]);
                    s[1] += static_cast<uint64_t>(p[1] * p[3]);
                    s[2] += static_cast<uint64_t>(p[2] * p[3]);
                    s[3] += p[3];
                }
            }
        }
        const uint64_t* s = sums.data();
        for (size_t x = 0; x < static_cast<size_t>(dw); ++x, s += 4, o += 4) {
            const auto count = static_cast<uint64_t>(xs[x + 1] - xs[x]) * static_cast<uint64_t>(y1 - y0);
            const uint64_t alpha = s[3];
            for (int k = 0; k < 3; ++k) o[k] = alpha ? static_cast<uint8_t>((s[k] + alpha / 2) / alpha) : 0;
            o[3] = static_cast<uint8_t>((alpha + count / 2) / count);
        }
    }
    return out;
}

struct DecodedBytes {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::string format;
};

std::optional<DecodedBytes> decodeBytes(std::string_view bytes, int64_t maxPixels) {
    std::string format = sniffFormat(bytes);
    if (format.empty() || bytes.size() > kMaxFileBytes) return std::nullopt;
    if (format == "jpeg" && !jpegTablesFit(bytes)) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return std::nullopt;
    // A 16-bit PNG is decoded at twice the bytes a pixel before it is reduced to 8 bits.
    const int64_t budget = stbi_is_16_bit_from_memory(data, len) ? maxPixels / 2 : maxPixels;
    if (!decodedSizeFits(format, w, h, bytes.size(), budget)) return std::nullopt;
    int dw = 0, dh = 0;
    ++g_decodes;
    ++t_decodes;
    CHandle<stbi_uc, &stbi_image_free> decoded(stbi_load_from_memory(data, len, &dw, &dh, &channels, 4));
    if (!decoded || dw != w || dh != h) return std::nullopt;
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    std::vector<uint8_t> pixels;
    pixels.reserve(size);
    adviseLargePages(pixels.data(), size);
    pixels.assign(decoded.get(), decoded.get() + size);
    return DecodedBytes{w, h, std::move(pixels), std::move(format)};
}

} // namespace

Image::Pixels::Pixels(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) { g_decodedBytes += m_bytes.size(); }

Image::Pixels::Pixels(const Pixels& other) : m_bytes(other.m_bytes) { g_decodedBytes += m_bytes.size(); }

Image::Pixels::Pixels(Pixels&& other) noexcept : m_bytes(std::move(other.m_bytes)) { other.m_bytes.clear(); }

Image::Pixels& Image::Pixels::operator=(const Pixels& other) {
    if (this != &other) set(other.m_bytes);
    return *this;
}

Image::Pixels& Image::Pixels::operator=(Pixels&& other) noexcept {
    if (this != &other) {
        g_decodedBytes -= m_bytes.size();
        m_bytes = std::move(other.m_bytes);
        other.m_bytes.clear();
    }
    return *this;
}

Image::Pixels::~Pixels() { g_decodedBytes -= m_bytes.size(); }

std::vector<uint8_t> Image::Pixels::take() {
    g_decodedBytes -= m_bytes.size();
    std::vector<uint8_t> taken = std::move(m_bytes);
    m_bytes.clear();
    return taken;
}

void Image::Pixels::set(std::vector<uint8_t> bytes) {
    g_decodedBytes -= m_bytes.size();
    m_bytes = std::move(bytes);
    g_decodedBytes += m_bytes.size();
}

size_t Image::decodedBytesHeld() { return g_decodedBytes; }

uint64_t Image::decodeCount() { return g_decodes; }

uint64_t Image::decodeCountOnThisThread() { return t_decodes; }

size_t Image::bytesHeld() const { return m_pixels.get().size() + (m_sourceBytes ? m_sourceBytes->size() : 0); }

bool Image::isDecodedFrom(std::string_view bytes) const { return m_sourceBytes && *m_sourceBytes == bytes; }

Image::Image(int width, int height, double scale, std::vector<uint8_t> pixels, std::string name, std::string format)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_scale(scale > 0 ? scale : 1), m_serial(++g_serials),
      m_name(std::move(name)), m_format(std::move(format)) {
    pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
    m_pixels.set(std::move(pixels));
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale, std::string name) {
    return fromBytes(bytes, scale, std::move(name), kMaxContentPixels);
}

std::shared_ptr<Image> Image::fromBytes(std::string_view bytes, double scale, std::string name, int64_t maxPixels) {
    auto decoded = decodeBytes(bytes, maxPixels);
    if (!decoded) return nullptr;
    auto image = std::make_shared<Image>(decoded->width, decoded->height, scale, std::move(decoded->pixels),
                                         std::move(name), std::move(decoded->format));
    image->m_sourceBytes = std::make_shared<const std::string>(bytes);
    return image;
}

std::shared_ptr<Image> Image::fromFile(const std::string& path) {
    auto data = readFile(path);
    if (!data) return nullptr;
    auto image = fromBytes(*data, scaleFromName(path), {}, kMaxPixels);
    if (image) image->m_name = std::filesystem::path(path).filename().string();
    return image;
}

std::shared_ptr<Image> Image::deferredFrom(std::shared_ptr<const std::string> bytes, double scale, int64_t maxPixels) {
    const std::string& data = *bytes;
    std::string format = sniffFormat(data);
    if (format.empty() || data.size() > kMaxFileBytes) return nullptr;
    if (format == "jpeg" && !jpegTablesFit(data)) return nullptr;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(data.data()), static_cast<int>(data.size()), &w, &h,
                               &channels)) {
        return nullptr;
    }
    if (!decodedSizeFits(format, w, h, data.size(), maxPixels)) return nullptr;
    auto image = std::make_shared<Image>(0, 0, scale, std::vector<uint8_t>(), std::string(), std::move(format));
    image->m_width = w;
    image->m_height = h;
    image->m_sourceBytes = std::move(bytes);
    image->m_decoded = false;
    return image;
}

std::shared_ptr<Image> Image::fromFileDeferred(const std::string& path) {
    auto data = readFile(path);
    if (!data) return nullptr;
    auto image = deferredFrom(std::make_shared<const std::string>(std::move(*data)), scaleFromName(path));
    if (!image) return nullptr;
    // Read again from the file when needed: a long sequence of large pictures keeps no bytes.
    image->m_sourceBytes.reset();
    image->m_sourcePath = path;
    image->m_name = std::filesystem::path(path).filename().string();
    return image;
}

void Image::adoptDecoded(const Image& decoded) const {
    m_decodingOn.reset();
    if (m_decoded || decoded.m_width != m_width || decoded.m_height != m_height || !decoded.m_decoded) return;
    m_pixels = std::move(decoded.m_pixels);
    m_decoded = true;
}

void Image::decodeDeferred() const {
    if (m_decoded) return;
    if (auto worker = m_decodingOn.lock()) {
        m_decodingOn.reset();
        if (auto decoded = worker->claimUnkept(m_sourceBytes); decoded && *decoded) {
            adoptDecoded(**decoded);
            if (m_decoded) return;
        }
    }
    m_decoded = true;
    const size_t clearBytes = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4;
    if (!m_sourceBytes && m_sourcePath.empty()) {
        m_pixels.set(std::vector<uint8_t>(clearBytes, 0));
        return;
    }
    std::optional<std::string> read;
    if (!m_sourceBytes) read = readFile(m_sourcePath);
    const std::string* data = m_sourceBytes ? m_sourceBytes.get() : read ? &*read : nullptr;
    auto decoded = data ? decodeBytes(*data, kMaxPixels) : std::nullopt;
    if (decoded && decoded->width == m_width && decoded->height == m_height) {
        m_pixels.set(std::move(decoded->pixels));
    } else {
        devLog("picture could not be decoded: " + m_name);
        m_pixels.set(std::vector<uint8_t>(clearBytes, 0));
    }
}

void Image::decodeOnWorker(const std::shared_ptr<Image>& image) {
    std::weak_ptr<const Image> weak = image;
    image->m_decodingOn = Environment::current().service<RemotePictures>();
    RemotePictures::current().decodeUnkept(image->m_sourceBytes, [weak](const ImagePtr& decoded) {
        if (auto waiting = weak.lock(); waiting && decoded) waiting->adoptDecoded(*decoded);
    });
}

std::shared_ptr<Image> Image::fromDataOnWorker(std::string bytes, double scale) {
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    const auto* data = reinterpret_cast<const stbi_uc*>(shared->data());
    const int len = static_cast<int>(std::min<size_t>(shared->size(), kMaxFileBytes + 1));
    // The worker decodes it as fromData does: within the same budget.
    const int64_t budget = stbi_is_16_bit_from_memory(data, len) ? kMaxContentPixels / 2 : kMaxContentPixels;
    auto image = deferredFrom(std::move(shared), scale, budget);
    if (image) decodeOnWorker(image);
    return image;
}

bool Image::discardable() const {
    return m_decoded && (m_sourceBytes || !m_sourcePath.empty()) && !m_pixels.get().empty();
}

bool Image::discardPixels() const {
    if (!discardable()) return false;
    m_pixels.set({});
    m_decoded = false;
    return true;
}

bool Image::discardPixelsLater() const {
    if (!discardable()) return false;
    if (Environment::exists()) {
        RemotePictures::current().release(m_pixels.take());
    } else {
        m_pixels.set({});
    }
    m_decoded = false;
    return true;
}

const std::vector<uint8_t>& Image::pixels() const {
    decodeDeferred();
    return m_pixels.get();
}

std::string Image::pathForName(const std::string& name) {
    return resources()->find(name, Environment::current().device().scale);
}

std::shared_ptr<Image> Image::named(const std::string& name) {
    auto res = resources();
    if (auto cached = res->cache.find(name)) return cached;
    std::shared_ptr<Image> image;
    std::string path = res->find(name, Environment::current().device().scale);
    std::optional<std::string> data = path.empty() ? std::nullopt : readFile(path);
    if (data) {
        auto bytes = std::make_shared<const std::string>(std::move(*data));
        image = deferredFrom(bytes, scaleFromName(path));
        if (image) decodeOnWorker(image);
    }
    if (!image) {
        image = std::make_shared<Image>(0, 0, 1, std::vector<uint8_t>(), std::string(), std::string());
        image->m_missing = true;
        devLog("missing picture: " + name);
    }
    image->m_name = name;
    res->cache.insert(name, image);
    return image;
}

std::shared_ptr<Image> Image::withColor(const Color& c) {
    std::vector<uint8_t> px{toByte(c.red), toByte(c.green), toByte(c.blue), toByte(c.alpha * 255)};
    return std::make_shared<Image>(1, 1, 1, std::move(px), "color " + c.hex(), std::string());
}

std::shared_ptr<Image> Image::blank(Size size, double scale, std::string description) {
    auto w = pixelsFor(size.width, scale, true);
    auto h = pixelsFor(size.height, scale, true);
    if (!w || !h || static_cast<int64_t>(*w) * *h > kMaxPixels) w = h = 0;
    // Its clear pixels are made only when read: a screen's worth is megabytes, kept for each
    // page pushed and most often never drawn.
    auto image = std::make_shared<Image>(0, 0, scale, std::vector<uint8_t>(), std::move(description), std::string());
    image->m_width = *w;
    image->m_height = *h;
    image->m_decoded = false;
    return image;
}

std::string Image::displayName() const { return m_missing ? "missing:" + m_name : m_name; }

Size Image::size() const { return {m_width / m_scale, m_height / m_scale}; }

Color Image::pixelAt(int x, int y) const {
    decodeDeferred();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::clear();
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    const auto& px = m_pixels.get();
    return Color::rgb(px[i], px[i + 1], px[i + 2], px[i + 3] / 255.0);
}

std::optional<std::string> Image::jpegData(double quality) const {
    decodeDeferred();
    if (isEmpty()) return std::nullopt;
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    std::string out;
    if (!stbi_write_jpg_to_func(appendBytes, &out, m_width, m_height, 4, m_pixels.get().data(), std::max(q, 1))) {
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> Image::pngData() const {
    decodeDeferred();
    if (isEmpty()) return std::nullopt;
    std::string out;
    if (!stbi_write_png_to_func(appendBytes, &out, m_width, m_height, 4, m_pixels.get().data(), m_width * 4)) {
        return std::nullopt;
    }
    return out;
}

std::shared_ptr<Image> Image::scaledTo(Size size, double scale) const {
    decodeDeferred();
    scale = scale > 0 ? scale : 1;
    const auto pw = pixelsFor(size.width, scale, false);
    const auto ph = pixelsFor(size.height, scale, false);
    if (!pw || !ph || static_cast<int64_t>(*pw) * *ph > kMaxPixels) return nullptr;
    const int w = *pw, h = *ph;
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    if (!isEmpty() && w > 0 && h > 0) {
        stbir_resize_uint8(m_pixels.get().data(), m_width, m_height, m_width * 4, out.data(), w, h, w * 4, 4);
    }
    auto scaled = std::make_shared<Image>(w, h, scale, std::move(out), m_name, std::string());
    scaled->m_missing = m_missing;
    return scaled;
}

std::shared_ptr<Image> Image::scaledAndCroppedTo(Size size, double scale) const {
    decodeDeferred();
    scale = scale > 0 ? scale : 1;
    const auto pw = pixelsFor(size.width, scale, false);
    const auto ph = pixelsFor(size.height, scale, false);
    if (!pw || !ph) return nullptr;
    const int w = *pw, h = *ph;
    if (isEmpty() || w <= 0 || h <= 0) return scaledTo(size, scale);
    // Cover the target, then keep the middle.
    double factor = std::max(static_cast<double>(w) / m_width, static_cast<double>(h) / m_height);
    int cropW = std::clamp(static_cast<int>(std::lround(w / factor)), 1, m_width);
    int cropH = std::clamp(static_cast<int>(std::lround(h / factor)), 1, m_height);
    int x0 = (m_width - cropW) / 2;
    int y0 = (m_height - cropH) / 2;
    std::vector<uint8_t> crop(static_cast<size_t>(cropW) * static_cast<size_t>(cropH) * 4);
    for (int y = 0; y < cropH; ++y) {
        const uint8_t* src = m_pixels.get().data() + (static_cast<size_t>(y0 + y) * m_width + x0) * 4;
        std::copy(src, src + static_cast<size_t>(cropW) * 4, crop.data() + static_cast<size_t>(y) * cropW * 4);
    }
    Image middle(cropW, cropH, 1, std::move(crop), m_name, std::string());
    return middle.scaledTo(size, scale);
}

std::shared_ptr<Image> Image::reducedTo(int pixelWidth, int pixelHeight) const {
    return reducedTo(Reduction{0, 0, m_width, m_height, pixelWidth, pixelHeight});
}

std::shared_ptr<Image> Image::reducedTo(const Reduction& r) const {
    if (r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1 || r.x > m_width - r.width || r.y > m_height - r.height ||
        r.pixelWidth < 1 || r.pixelHeight < 1 || r.pixelWidth > r.width || r.pixelHeight > r.height) {
        return nullptr;
    }
    decodeDeferred();
    const size_t stride = static_cast<size_t>(m_width) * 4;
    const uint8_t* part = m_pixels.get().data() + static_cast<size_t>(r.y) * stride + static_cast<size_t>(r.x) * 4;
    auto out = areaAverage(part, stride, r.width, r.height, r.pixelWidth, r.pixelHeight);
    const double scale = m_scale * static_cast<double>(r.pixelWidth) / r.width;
    auto reduced = std::make_shared<Image>(r.pixelWidth, r.pixelHeight, scale, std::move(out), m_name, std::string());
    reduced->m_missing = m_missing;
    return reduced;
}

std::optional<Image::Reduction> Image::pixelsToShow(const ShownPart& shown) const {
    const Rect& part = shown.part;
    if (isEmpty() || !(shown.pixels.width > 0) || !(shown.pixels.height > 0) || !(part.width() > 0) ||
        !(part.height() > 0) || !std::isfinite(part.maxX()) || !std::isfinite(part.maxY())) {
        return std::nullopt;
    }
    // The part in whole pixels of the picture, its edges at the nearest.
    auto span = [this](double from, double to, int whole) {
        const double lo = std::clamp(std::round(from * m_scale), 0.0, static_cast<double>(whole - 1));
        const double hi = std::clamp(std::round(to * m_scale), lo + 1, static_cast<double>(whole));
        return std::pair{static_cast<int>(lo), static_cast<int>(hi - lo)};
    };
    const auto [x, width] = span(part.minX(), part.maxX(), m_width);
    const auto [y, height] = span(part.minY(), part.maxY(), m_height);
    auto side = [](double pixels, int most) {
        return static_cast<int>(std::clamp(std::round(pixels), 1.0, static_cast<double>(most)));
    };
    const Reduction r{x, y, width, height, side(shown.pixels.width, width), side(shown.pixels.height, height)};
    if (int64_t{r.pixelWidth} * r.pixelHeight * 4 > int64_t{m_width} * m_height) return std::nullopt;
    return r;
}

std::shared_ptr<Image> Image::resizable(const EdgeInsets& caps) const {
    auto copy = std::make_shared<Image>(*this);
    copy->m_caps = caps;
    return copy;
}

} // namespace pf
