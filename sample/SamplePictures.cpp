#include "sample/SamplePictures.h"

#define STB_IMAGE_WRITE_STATIC // our own copy, apart from the platform's
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/foundation/Text.h"
#include "platform/render/FontFace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sample {

namespace {

struct PictureColor {
    uint8_t r, g, b;
};

// The channel's palette: bar red, highlight, accent, link blue, gold of the stage, greys.
constexpr PictureColor kBarRed{209, 47, 34};
constexpr PictureColor kHighlight{194, 34, 20};
constexpr PictureColor kAccent{254, 109, 52};
constexpr PictureColor kLinkBlue{38, 104, 196};
constexpr PictureColor kGold{232, 178, 64};
constexpr PictureColor kInk{34, 30, 32};
constexpr PictureColor kPaper{244, 238, 226};
constexpr PictureColor kGrey{150, 146, 140};
constexpr PictureColor kJade{46, 128, 96};
constexpr PictureColor kPictureColors[] = {kBarRed, kAccent, kLinkBlue, kGold, kJade, kPaper, kInk};

class PictureCanvas {
public:
    PictureCanvas(int width, int height) : m_w(width), m_h(height), m_px(static_cast<size_t>(width * height) * 3) {}

    int width() const { return m_w; }
    int height() const { return m_h; }

    void fill(PictureColor c) {
        shade([](double, double) { return true; }, c);
    }
    // Paints every pixel whose centre, in units of the height (x from 0 to width/height), inside says.
    template <typename Inside>
    void shade(Inside inside, PictureColor c, double alpha = 1) {
        shadeWithin(0, 0, static_cast<double>(m_w) / m_h, 1, inside, c, alpha);
    }
    // The same over the pixels of a box (in units of the height) only: a large picture is
    // drawn while its asker waits.
    template <typename Inside>
    void shadeWithin(double u0, double v0, double u1, double v1, Inside inside, PictureColor c, double alpha = 1) {
        const int x0 = std::clamp(static_cast<int>(std::floor(u0 * m_h)) - 1, 0, m_w);
        const int x1 = std::clamp(static_cast<int>(std::ceil(u1 * m_h)) + 1, 0, m_w);
        const int y0 = std::clamp(static_cast<int>(std::floor(v0 * m_h)) - 1, 0, m_h);
        const int y1 = std::clamp(static_cast<int>(std::ceil(v1 * m_h)) + 1, 0, m_h);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const double u = (x + 0.5) / m_h, v = (y + 0.5) / m_h;
                if (!inside(u, v)) continue;
                uint8_t* p = &m_px[(static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x)) * 3];
                p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * alpha);
                p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * alpha);
                p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * alpha);
            }
        }
    }
    void ellipse(double cx, double cy, double rx, double ry, PictureColor c, double alpha = 1) {
        shadeWithin(
            cx - rx, cy - ry, cx + rx, cy + ry,
            [=](double u, double v) { return std::pow((u - cx) / rx, 2) + std::pow((v - cy) / ry, 2) <= 1; }, c, alpha);
    }
    void rect(double x, double y, double w, double h, PictureColor c, double alpha = 1) {
        shadeWithin(
            x, y, x + w, y + h, [=](double u, double v) { return u >= x && u < x + w && v >= y && v < y + h; }, c,
            alpha);
    }

    // Covers pixel (x, y) with c by coverage (0-255); outside the picture nothing.
    void blend(int x, int y, uint8_t coverage, PictureColor c) {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h || coverage == 0) return;
        uint8_t* p = &m_px[(static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x)) * 3];
        const int a = coverage;
        p[0] = static_cast<uint8_t>((p[0] * (255 - a) + c.r * a) / 255);
        p[1] = static_cast<uint8_t>((p[1] * (255 - a) + c.g * a) / 255);
        p[2] = static_cast<uint8_t>((p[2] * (255 - a) + c.b * a) / 255);
    }

    std::string png() const {
        std::string out;
        stbi_write_png_to_func(append, &out, m_w, m_h, 3, m_px.data(), m_w * 3);
        return out;
    }
    std::string jpeg() const {
        std::string out;
        stbi_write_jpg_to_func(append, &out, m_w, m_h, 3, m_px.data(), 88);
        return out;
    }

private:
    static void append(void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    }
    int m_w, m_h;
    std::vector<uint8_t> m_px;
};

uint64_t pictureHash(const std::string& name) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (const unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

PictureColor pictureColor(uint64_t seed, int salt) {
    return kPictureColors[(seed >> (salt * 5)) % std::size(kPictureColors)];
}

// A stage: curtains, a valance, boards, a spot and a player in costume.
void drawStage(PictureCanvas& c, uint64_t seed) {
    const double w = static_cast<double>(c.width()) / c.height();
    c.fill(kInk);
    c.rect(0, 0.78, w, 0.22, PictureColor{120, 78, 44});
    for (int i = 0; i < 12; ++i) c.rect(0, 0.80 + 0.018 * i, w, 0.004, PictureColor{96, 60, 34});
    c.ellipse(w / 2, 0.80, w * 0.28, 0.09, kPaper, 0.25);
    c.shade([=](double u, double v) { return v > 0.1 && std::abs(u - w / 2) < 0.05 + v * 0.25; }, kGold, 0.12);
    const PictureColor robe = pictureColor(seed, 1);
    const double x = w * (0.35 + 0.3 * static_cast<double>((seed >> 16) % 100) / 100);
    c.shade([=](double u, double v) { return v > 0.42 && v < 0.80 && std::abs(u - x) < 0.05 + (v - 0.42) * 0.35; },
            robe);
    c.ellipse(x, 0.36, 0.055, 0.065, kPaper);
    c.rect(x - 0.07, 0.26, 0.14, 0.05, kGold); // headdress
    c.shade([=](double u, double v) { return v > 0.50 && v < 0.74 && u > x + 0.07 && u < x + 0.11 + (v - 0.5); },
            kPaper, 0.9); // a water sleeve
    const PictureColor curtain = (seed >> 12) % 3 == 0 ? kHighlight : kBarRed;
    for (const bool left : {true, false}) {
        c.shade(
            [=](double u, double v) {
                const double edge = 0.16 * w + 0.05 * std::sin(v * 9);
                return left ? u < edge : u > w - edge;
            },
            curtain);
        for (int i = 0; i < 5; ++i) {
            const double fold = 0.03 * w * i + 0.01;
            c.rect(left ? fold : w - fold - 0.008, 0, 0.008, 1, PictureColor{140, 24, 18}, 0.6);
        }
    }
    c.rect(0, 0, w, 0.12, curtain);
    for (int i = 0; i < 14; ++i) c.ellipse(w * (i + 0.5) / 14, 0.12, w / 28, 0.035, kGold);
}

// An opera face: its ground colour says the character, black marks the brows and eyes.
void drawMask(PictureCanvas& c, uint64_t seed) {
    const double w = static_cast<double>(c.width()) / c.height();
    const PictureColor ground = pictureColor(seed, 2);
    const uint64_t kind = (seed >> 8) % 4;
    const PictureColor face = kind == 0 ? kPaper : kind == 1 ? kBarRed : kind == 2 ? kLinkBlue : kGold;
    c.fill(ground.r == face.r && ground.g == face.g ? kInk : ground);
    for (int i = 0; i < 8; ++i) c.ellipse(w * 0.5, 0.5, 0.12 + 0.06 * i, 0.12 + 0.06 * i, kPaper, 0.04);
    const double cx = w / 2;
    c.ellipse(cx, 0.52, 0.27, 0.38, kInk);
    c.ellipse(cx, 0.52, 0.25, 0.36, face);
    for (const double side : {-1.0, 1.0}) {
        c.shade(
            [=](double u, double v) {
                const double dx = (u - cx) * side;
                return dx > 0.03 && dx < 0.2 && v > 0.38 - dx * 0.6 && v < 0.43 - dx * 0.6;
            },
            kInk); // brows rising outward
        c.ellipse(cx + side * 0.1, 0.46, 0.07, 0.045, kInk);
        c.ellipse(cx + side * 0.1, 0.46, 0.025, 0.02, kPaper);
    }
    c.ellipse(cx, 0.58, 0.035, 0.05, kInk);
    c.rect(cx - 0.09, 0.70, 0.18, 0.025, kInk);
    c.ellipse(cx, 0.22, 0.05, 0.06, (seed >> 11) % 2 ? kGold : kHighlight); // forehead mark
}

// Instruments of the band: a gong and the two-string fiddle.
void drawInstruments(PictureCanvas& c, uint64_t seed) {
    const double w = static_cast<double>(c.width()) / c.height();
    c.fill((seed >> 10) % 2 ? kPaper : PictureColor{60, 40, 34});
    const double gx = w * (0.24 + 0.16 * static_cast<double>((seed >> 20) % 100) / 100);
    c.ellipse(gx, 0.5, 0.32, 0.32, PictureColor{150, 110, 40});
    c.ellipse(gx, 0.5, 0.28, 0.28, kGold);
    c.ellipse(gx, 0.5, 0.09, 0.09, PictureColor{200, 150, 50});
    c.rect(gx - 0.005, 0.05, 0.01, 0.13, kInk);
    const double fx = w * 0.72;
    c.rect(fx - 0.012, 0.08, 0.024, 0.75, PictureColor{110, 70, 40});
    c.rect(fx - 0.07, 0.72, 0.14, 0.12, PictureColor{90, 50, 30});
    c.rect(fx - 0.06, 0.73, 0.12, 0.10, kInk);
    for (const double y : {0.16, 0.24}) c.rect(fx - 0.05, y, 0.1, 0.018, PictureColor{110, 70, 40});
    c.shade([=](double u, double v) { return std::abs((v - 0.85) - (u - fx) * -0.9) < 0.006 && v > 0.45 && v < 0.95; },
            kGrey); // the bow
    c.rect(0, 0.93, w, 0.07, pictureColor(seed, 3));
}

// A folding fan over embroidered silk.
void drawFan(PictureCanvas& c, uint64_t seed) {
    const double w = static_cast<double>(c.width()) / c.height();
    c.fill((seed >> 9) % 2 ? kHighlight : kLinkBlue);
    for (int i = 0; i < 9; ++i)
        c.ellipse(w * (0.1 + 0.1 * i), 0.15 + 0.7 * static_cast<double>((seed >> (i * 3)) % 10) / 10.0, 0.03, 0.03,
                  kGold, 0.7);
    const double cx = w / 2, cy = 0.88;
    c.shade(
        [=](double u, double v) {
            const double r = std::hypot(u - cx, v - cy), a = std::atan2(cy - v, u - cx);
            return r > 0.25 && r < 0.72 && a > 0.35 && a < 2.79;
        },
        kPaper);
    c.shade(
        [=](double u, double v) {
            const double r = std::hypot(u - cx, v - cy), a = std::atan2(cy - v, u - cx);
            return r > 0.25 && r < 0.72 && a > 0.35 && a < 2.79 && std::fmod(a * 40, 3.0) < 0.25;
        },
        kGrey);
    c.shade(
        [=](double u, double v) {
            const double r = std::hypot(u - cx, v - cy), a = std::atan2(cy - v, u - cx);
            return r > 0.4 && r < 0.6 && a > 1.0 && a < 2.1 && std::fmod(r * 30 + a * 3, 2.0) < 0.8;
        },
        kBarRed, 0.8);
    c.ellipse(cx, cy, 0.03, 0.03, kGold);
}

// Lines of text set in the CJK font the program draws with, each centred at `centre` in
// a box `room` pixels wide: a line wider than the room is set smaller, down to 9 pixels,
// then cut with "…". Nothing without the font.
struct PictureLine {
    std::string text;
    int top = 0, height = 0, size = 0;
    PictureColor colour = kPaper;
};

void drawLines(PictureCanvas& c, const std::vector<PictureLine>& lines, int centre, int room) {
    // The server answers on several threads; the font keeps its glyphs unguarded.
    static std::mutex fontMutex;
    static const std::shared_ptr<pf::FontFace> font = pf::FontFace::load(pf::FontFace::systemFontFiles().cjk);
    if (!font || !font->hasFont()) return;
    std::lock_guard lock(fontMutex);
    for (const PictureLine& line : lines) {
        int size = line.size;
        if (size < 9) continue;
        std::u16string chars = pf::toUTF16(line.text);
        auto cell = [&size](char16_t ch) { return ch < 0x80 ? (size + 1) / 2 : size; };
        auto widthOf = [&](const std::u16string& text) {
            int w = 0;
            for (const char16_t ch : text) w += cell(ch);
            return w;
        };
        while (widthOf(chars) > room && size > 9) --size;
        if (widthOf(chars) > room) {
            while (!chars.empty() && widthOf(chars) + size > room) chars.pop_back();
            chars += u'…';
        }
        const int baseline = line.top + font->baseline(size, line.height);
        int x = centre - widthOf(chars) / 2;
        for (const char16_t ch : chars) {
            const int w = cell(ch);
            if (ch < 0xd800 || ch > 0xdfff) {
                const pf::FontFace::Glyph& g = font->glyph(static_cast<char32_t>(ch), size, false, w);
                for (int gy = 0; gy < g.height; ++gy)
                    for (int gx = 0; gx < g.width && !g.coverage.empty(); ++gx)
                        c.blend(x + g.left + gx, baseline - g.top + gy,
                                g.coverage[static_cast<size_t>(gy) * static_cast<size_t>(g.width) +
                                           static_cast<size_t>(gx)],
                                line.colour);
            }
            x += w;
        }
    }
}

// The poster's title on a dark band along its foot. The letters keep to the middle of the
// width that every screen's aspect-filled frame shows of a 16:9 poster (the narrowest, the
// phone video detail's 320 x 260, keeps 69 %).
void drawTitle(PictureCanvas& c, const std::string& title) {
    const int band = std::max(1, c.height() / 5);
    c.rect(0, 1.0 - static_cast<double>(band) / c.height(), static_cast<double>(c.width()) / c.height(), 1, kInk, 0.7);
    drawLines(c, {{title, c.height() - band, band, band * 11 / 20}}, c.width() / 2,
              static_cast<int>(c.width() * SamplePictures::kPosterTitleRoom));
}

// A home tile of the tablet: its scene, and its name on a band, large, where the tile's
// frame shows it.
void drawTile(PictureCanvas& c, const std::string& label) {
    const int band = std::max(1, c.height() * 3 / 10);
    c.rect(0, 1.0 - static_cast<double>(band) / c.height(), static_cast<double>(c.width()) / c.height(), 1, kInk, 0.6);
    drawLines(c, {{label, c.height() - band, band, band * 3 / 5}}, c.width() / 2, c.width() * 4 / 5);
}

// The start-up advertisement: a stage under the evening's programme.
void drawAdvertisement(PictureCanvas& c) {
    const int h = c.height();
    const int top = h * 62 / 100;
    c.rect(0, static_cast<double>(top) / h, static_cast<double>(c.width()) / h, 1, kInk, 0.75);
    const int unit = std::min(c.width(), h) / 10;
    drawLines(c,
              {{"空中剧院", top + unit / 3, unit * 3 / 2, unit * 6 / 5, kGold},
               {"今晚20:00 戏曲频道直播", top + unit * 2, unit, unit * 3 / 5, kPaper},
               {"京剧《四郎探母》 19:30", top + unit * 3, unit, unit / 2, kPaper}},
              c.width() / 2, c.width() * 9 / 10);
}

// A wallpaper's height over its width, from the "_WIDTHxHEIGHT" its name ends with; 16:9
// upright without one.
double wallpaperShape(const std::string& stem) {
    const size_t cut = stem.rfind('_');
    const size_t by = stem.find('x', cut);
    if (cut == std::string::npos || by == std::string::npos) return 16.0 / 9.0;
    const std::string wide = stem.substr(cut + 1, by - cut - 1), high = stem.substr(by + 1);
    const auto digits = [](const std::string& t) {
        return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(wide) || !digits(high) || std::stoi(wide) == 0 || std::stoi(high) == 0) return 16.0 / 9.0;
    return std::clamp(static_cast<double>(std::stoi(high)) / std::stoi(wide), 0.25, 4.0);
}

// The tablet home's tiles, each its own scene under its name.
struct TileScene {
    const char* stem;
    const char* label;
    void (*draw)(PictureCanvas&, uint64_t);
};
constexpr TileScene kTileScenes[] = {{"tile_vote", "投票", drawFan},
                                     {"tile_wallpaper", "壁纸", drawStage},
                                     {"tile_video", "视频", drawMask},
                                     {"tile_live", "直播", drawInstruments}};

// The advertisement's shapes, by the screens its entries are for.
struct AdShape {
    const char* stem;
    int width, height;
};
constexpr AdShape kAdShapes[] = {{"ad_iphone4", 640, 960}, {"ad_iphone5", 640, 1136}, {"ad_ipad", 1024, 768}};

} // namespace

std::optional<std::string> SamplePictures::picture(const std::string& name, int width, const std::string& title) {
    const bool png = name.ends_with(".png");
    if (!png && !name.ends_with(".jpg")) return std::nullopt;
    const std::string stem = name.substr(0, name.size() - 4);
    if (stem.empty() || stem.size() > 40 ||
        stem.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz_-") != std::string::npos)
        return std::nullopt;
    auto encoded = [png](const PictureCanvas& canvas) { return png ? canvas.png() : canvas.jpeg(); };
    const int w = width >= kMinWidth && width <= kMaxWidth ? width : kDefaultWidth;
    const uint64_t seed = pictureHash(stem);
    for (const AdShape& ad : kAdShapes) {
        if (stem != ad.stem) continue;
        // Asked for without a width: drawn for the screen it is made for.
        const int aw = width >= kMinWidth && width <= kMaxWidth ? width : ad.width;
        PictureCanvas canvas(aw, std::max(1, aw * ad.height / ad.width));
        drawStage(canvas, seed);
        drawAdvertisement(canvas);
        return encoded(canvas);
    }
    for (const TileScene& tile : kTileScenes) {
        if (stem != tile.stem) continue;
        PictureCanvas canvas(w, std::max(1, w * kTileHeight / kTileWidth));
        tile.draw(canvas, seed);
        drawTile(canvas, tile.label);
        return encoded(canvas);
    }
    // Content pictures of every kind; head pictures are faces; wallpapers are stages in the
    // shape their name ends with ("_1080x1920"), else upright as a phone's screen.
    const bool head = stem.starts_with("opera_");
    const bool wallpaper = stem.starts_with("wallpaper_");
    if (!head && !wallpaper && !stem.starts_with("art")) return std::nullopt;
    int height = head ? w : w * 9 / 16;
    if (wallpaper) height = static_cast<int>(std::lround(w * wallpaperShape(stem)));
    PictureCanvas canvas(w, std::max(1, height));
    switch (head ? 1 : wallpaper ? 0 : seed % 4) {
    case 0: drawStage(canvas, seed); break;
    case 1: drawMask(canvas, seed); break;
    case 2: drawInstruments(canvas, seed); break;
    default: drawFan(canvas, seed); break;
    }
    if (!title.empty() && !head) drawTitle(canvas, title);
    return encoded(canvas);
}

} // namespace sample
