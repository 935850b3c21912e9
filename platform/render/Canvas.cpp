/*
 * An RGB raster, four bytes per pixel with every alpha byte 255, into which filled and stroked
 * rectangles, pictures, glyph masks and raw RGBA are blended at a given scale. Each drawing call
 * turns a point rectangle into a pixel box with toPixels, trims it to the top rectangular clip,
 * and, when rounded clips are pushed, scales each pixel's weight by their coverage. Blends use
 * integer weights on 0-256, where 256 replaces the pixel outright. pushClip and popClip pair up:
 * each push records whether it added a rounded clip so its pop removes it. takePixels and
 * takeImage move the buffer out.
 */
#include "platform/render/Canvas.h"

#include "platform/foundation/LargePages.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace pf {

namespace {

// Rounds to the nearest byte: 127.6 becomes 128; values outside 0-255 are clamped.
uint8_t channel(double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

// Alpha on 0-256, the weight the blends below take.
int weight(double a) { return static_cast<int>(std::clamp(a, 0.0, 1.0) * 256 + 0.5); }

void blendPixel(uint8_t* p, const uint8_t rgb[3], int w) {
    // Full weight copies the colour; otherwise p moves by (c - p) * w / 256, so p 0, c 255, w 128
    // gives 127.
    if (w >= 256) {
        p[0] = rgb[0];
        p[1] = rgb[1];
        p[2] = rgb[2];
        return;
    }
    for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(p[i] + (rgb[i] - p[i]) * w / 256);
}

int pixelSide(double points, double scale) {
    // The 1e-9 slack keeps a product that lands a hair above a whole number from gaining a pixel;
    // the side is clamped to 1..Image::kMaxSide, so an empty size still gives one pixel.
    const double px = std::ceil(points * scale - 1e-9);
    return static_cast<int>(std::clamp(px, 1.0, static_cast<double>(Image::kMaxSide)));
}

// One axis of bilinear sampling for a destination pixel: the two source pixels and the
// weight (0-256) of the second.
struct Tap {
    int i0 = 0;
    int i1 = 0;
    int w1 = 0;
};

Tap tapAt(double u, int lo, int hi) {
    // The clamp keeps both taps inside lo..hi: u 3.25 with lo 0, hi 9 gives i0 3, i1 4, w1 64; at
    // u equal to hi, i1 stays hi and w1 is 0.
    u = std::clamp(u, static_cast<double>(lo), static_cast<double>(hi));
    Tap t;
    t.i0 = static_cast<int>(u);
    t.i1 = std::min(t.i0 + 1, hi);
    t.w1 = static_cast<int>((u - t.i0) * 256);
    return t;
}

} // namespace

// A scale of zero or below is taken as 1; reuse hands in a buffer to resize instead of a new one.
Canvas::Canvas(Size points, double scale, const Color& background, std::vector<uint8_t> reuse)
    : m_width(pixelSide(points.width, scale > 0 ? scale : 1)),
      m_height(pixelSide(points.height, scale > 0 ? scale : 1)), m_scale(scale > 0 ? scale : 1),
      m_pixels(std::move(reuse)) {
    resizeLarge(m_pixels, static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    const uint8_t bg[3] = {channel(background.red), channel(background.green), channel(background.blue)};
    fillOpaque({0, 0, m_width, m_height}, bg);
}

void Canvas::fillOpaque(const Box& b, const uint8_t rgb[3]) {
    // The first row is written pixel by pixel, then copied to the rows below.
    if (b.empty()) return;
    const size_t rowBytes = static_cast<size_t>(b.x1 - b.x0) * 4;
    uint8_t* first = pixelAt(b.x0, b.y0);
    for (size_t i = 0; i < rowBytes; i += 4) {
        first[i] = rgb[0];
        first[i + 1] = rgb[1];
        first[i + 2] = rgb[2];
        first[i + 3] = 255;
    }
    for (int y = b.y0 + 1; y < b.y1; ++y) std::memcpy(pixelAt(b.x0, y), first, rowBytes);
}

Canvas::Box Canvas::toPixels(const Rect& r) const {
    auto px = [this](double v) {
        // Rounded to the nearest pixel and clamped to plus or minus 2^24 so far-off rectangles
        // cannot overflow int: 10.3 points at scale 2 give 21.
        return static_cast<int>(std::clamp(std::lround(v * m_scale), -(1L << 24), 1L << 24));
    };
    return {px(r.minX()), px(r.minY()), px(r.maxX()), px(r.maxY())};
}

Canvas::Box Canvas::clipped(const Box& b) const {
    // Each stacked clip was already trimmed by the one below it, so the top box is the
    // intersection of all of them.
    Box c = m_clips.empty() ? Box{0, 0, m_width, m_height} : m_clips.back();
    // The result may be empty, with x0 >= x1 or y0 >= y1; callers test empty().
    return {std::max(b.x0, c.x0), std::max(b.y0, c.y0), std::min(b.x1, c.x1), std::min(b.y1, c.y1)};
}

double Canvas::Shape::cornerRadius() const {
    // The radius shrinks to half the width or height: a 40 by 10 box with radius 8 uses 5.
    return std::min({radius, (box.x1 - box.x0) / 2.0, (box.y1 - box.y0) / 2.0});
}

bool Canvas::Shape::coversRow(int y) const {
    if (y < box.y0 || y >= box.y1) return false;
    const double r = cornerRadius();
    // A row counts as covered only between the top and bottom corner bands, whatever the corner
    // mask: box rows 0..20 with r 4 give rows 4 to 15; with r at half the height no row qualifies.
    return r <= 0 || (y >= box.y0 + r && y + 1 <= box.y1 - r);
}

double Canvas::Shape::coverage(int x, int y) const {
    if (x < box.x0 || x >= box.x1 || y < box.y0 || y >= box.y1) return 0;
    const double r = cornerRadius();
    if (r <= 0) return 1;
    // Pixels outside every corner square of a rounded corner return full coverage without
    // sampling.
    const bool left = x < box.x0 + r;
    const bool right = x + 1 > box.x1 - r;
    const bool top = y < box.y0 + r;
    const bool bottom = y + 1 > box.y1 - r;
    const bool inCorner = ((corners & 1u) && left && top) || ((corners & 2u) && right && top) ||
                          ((corners & 4u) && left && bottom) || ((corners & 8u) && right && bottom);
    if (!inCorner) return 1;
    // Four by four samples across the pixel.
    int inside = 0;
    // Sixteen samples at quarter-pixel centres; one counts unless it lies in a rounded corner's
    // square and outside that corner's circle, so 12 inside gives 0.75.
    for (int j = 0; j < 4; ++j) {
        const double sy = y + (j + 0.5) / 4;
        for (int i = 0; i < 4; ++i) {
            const double sx = x + (i + 0.5) / 4;
            double cx = 0, cy = 0;
            bool rounded = true;
            if ((corners & 1u) && sx < box.x0 + r && sy < box.y0 + r) {
                cx = box.x0 + r, cy = box.y0 + r;
            } else if ((corners & 2u) && sx > box.x1 - r && sy < box.y0 + r) {
                cx = box.x1 - r, cy = box.y0 + r;
            } else if ((corners & 4u) && sx < box.x0 + r && sy > box.y1 - r) {
                cx = box.x0 + r, cy = box.y1 - r;
            } else if ((corners & 8u) && sx > box.x1 - r && sy > box.y1 - r) {
                cx = box.x1 - r, cy = box.y1 - r;
            } else {
                rounded = false;
            }
            if (!rounded || (sx - cx) * (sx - cx) + (sy - cy) * (sy - cy) <= r * r) ++inside;
        }
    }
    return inside / 16.0;
}

bool Canvas::clipsWholeRow(int y) const {
    // Every rounded clip must cover the row; with none pushed the answer is true.
    for (const auto& s : m_roundClips) {
        if (!s.coversRow(y)) return false;
    }
    return true;
}

double Canvas::clipCoverage(int x, int y) const {
    double c = 1;
    // Coverages multiply, so two clips each half covering a pixel leave a quarter; a zero ends the
    // loop early.
    for (const auto& s : m_roundClips) {
        c *= s.coverage(x, y);
        if (c <= 0) return 0;
    }
    return c;
}

void Canvas::fillSpan(int x0, int x1, int y, const uint8_t rgb[3], int w) {
    if (x1 <= x0) return;
    // A full-weight span goes through the row copy in fillOpaque.
    if (w >= 256) return fillOpaque({x0, y, x1, y + 1}, rgb);
    uint8_t* p = pixelAt(x0, y);
    for (int x = x0; x < x1; ++x, p += 4) blendPixel(p, rgb, w);
}

void Canvas::fillShape(const Shape& s, const Color& c, double alpha, const Shape* hole) {
    // The alpha argument multiplies the colour's own alpha.
    const double a = std::clamp(alpha * c.alpha, 0.0, 1.0);
    if (a <= 0) return;
    const Box b = clipped(s.box);
    if (b.empty()) return;
    const uint8_t rgb[3] = {channel(c.red), channel(c.green), channel(c.blue)};
    const int w = weight(a);
    // Plain rectangle, no hole and no rounded clips: the box is filled or blended with no coverage
    // tests.
    if (s.radius <= 0 && !hole && m_roundClips.empty()) {
        if (w >= 256) return fillOpaque(b, rgb);
        for (int y = b.y0; y < b.y1; ++y) {
            uint8_t* p = pixelAt(b.x0, y);
            for (int x = b.x0; x < b.x1; ++x, p += 4) blendPixel(p, rgb, w);
        }
        return;
    }
    for (int y = b.y0; y < b.y1; ++y) {
        // A row clear of the rounded corners of the shape, its hole and the clips is covered
        // whole but for the hole's span.
        const bool holeRow = hole && y >= hole->box.y0 && y < hole->box.y1;
        if (s.coversRow(y) && (!holeRow || hole->coversRow(y)) && clipsWholeRow(y)) {
            // On a row outside the hole both bounds are b.x1, so the first span is the whole row
            // and the second is empty; on a hole row the two spans lie either side of it.
            const int holeFrom = holeRow ? std::clamp(hole->box.x0, b.x0, b.x1) : b.x1;
            const int holeTo = holeRow ? std::clamp(hole->box.x1, holeFrom, b.x1) : b.x1;
            fillSpan(b.x0, holeFrom, y, rgb, w);
            fillSpan(holeTo, b.x1, y, rgb, w);
            continue;
        }
        for (int x = b.x0; x < b.x1; ++x) {
            double cov = s.coverage(x, y);
            // The hole's coverage is taken away, so a pixel half inside the hole gets half weight.
            if (hole) cov -= hole->coverage(x, y);
            if (cov <= 0) continue;
            cov *= clipCoverage(x, y);
            if (cov > 0) blendPixel(pixelAt(x, y), rgb, weight(a * cov));
        }
    }
}

void Canvas::fillRect(const Rect& r, const Color& c, double alpha) { fillRoundedRect(r, 0, c, alpha); }

void Canvas::fillRoundedRect(const Rect& r, double radius, const Color& c, double alpha, CornerMask corners) {
    // A pattern is tiled inside a clip of the same rounded shape, phased at the rectangle's origin
    // so the pattern moves with it.
    if (c.isPattern()) {
        pushClip(r, radius, corners);
        tileImage(*c.pattern, r, r.origin, alpha);
        popClip();
        return;
    }
    // A negative radius counts as 0; the radius is scaled to pixels like the box.
    fillShape({toPixels(r), std::max(radius, 0.0) * m_scale, corners}, c, alpha, nullptr);
}

void Canvas::strokeRoundedRect(const Rect& r, double radius, double width, const Color& c, double alpha) {
    if (width <= 0) return;
    const Shape outer{toPixels(r), std::max(radius, 0.0) * m_scale, kAllCorners};
    Box inner = toPixels(r.insetBy(width, width));
    // A line thinner than a pixel still shows one pixel wide.
    if (inner.x0 == outer.box.x0 && inner.x1 > inner.x0) ++inner.x0, --inner.x1;
    if (inner.y0 == outer.box.y0 && inner.y1 > inner.y0) ++inner.y0, --inner.y1;
    // The hole's radius is the outer radius less the line width, never below 0.
    const Shape hole{inner, std::max(radius - width, 0.0) * m_scale, kAllCorners};
    fillShape(outer, c, alpha, &hole);
}

void Canvas::drawImage(const Image& image, const Rect& dst, double alpha) {
    if (image.isEmpty() || dst.isEmpty()) return;
    const EdgeInsets caps = image.capInsets();
    const double w = image.pixelWidth();
    const double h = image.pixelHeight();
    // With no cap insets the whole image is stretched into dst.
    if (caps == EdgeInsets{}) {
        drawImagePart(image, {0, 0, w, h}, dst, alpha);
        return;
    }
    // Nine parts: corners unscaled, edges stretched one way, the middle both ways. Caps
    // wider than the destination shrink to share it.
    const double s = image.scale();
    // Caps 10 and 10 in 15 points of room are scaled by 0.75; caps that fit keep a factor of 1.
    auto fit = [](double a, double b, double room) {
        const double total = a + b;
        return total > room && total > 0 ? room / total : 1.0;
    };
    const double fx = fit(caps.left, caps.right, dst.width());
    const double fy = fit(caps.top, caps.bottom, dst.height());
    // Source cuts are in image pixels, the caps times the image scale; destination cuts are in
    // points.
    const double sx[4] = {0, std::min(caps.left * s, w), std::max(w - caps.right * s, 0.0), w};
    const double sy[4] = {0, std::min(caps.top * s, h), std::max(h - caps.bottom * s, 0.0), h};
    const double dx[4] = {dst.minX(), dst.minX() + caps.left * fx, dst.maxX() - caps.right * fx, dst.maxX()};
    const double dy[4] = {dst.minY(), dst.minY() + caps.top * fy, dst.maxY() - caps.bottom * fy, dst.maxY()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const Rect source{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const Rect to{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // Parts of zero size on either side, such as a cap of 0, are skipped.
            if (!source.isEmpty() && !to.isEmpty()) drawImagePart(image, source, to, alpha);
        }
    }
}

void Canvas::drawImagePart(const Image& image, const Rect& source, const Rect& dst, double alpha) {
    if (image.isEmpty() || source.isEmpty() || dst.isEmpty() || alpha <= 0) return;
    const Box b = clipped(toPixels(dst));
    if (b.empty()) return;
    const double dx0 = dst.minX() * m_scale;
    const double dy0 = dst.minY() * m_scale;
    // Source pixels per destination pixel along each axis.
    const double kx = source.width() / (dst.width() * m_scale);
    const double ky = source.height() / (dst.height() * m_scale);
    // Reads stay inside the source part, so the parts of a stretched picture do not bleed.
    const int xlo = std::clamp(static_cast<int>(std::floor(source.minX())), 0, image.pixelWidth() - 1);
    const int xhi = std::clamp(static_cast<int>(std::ceil(source.maxX())) - 1, xlo, image.pixelWidth() - 1);
    const int ylo = std::clamp(static_cast<int>(std::floor(source.minY())), 0, image.pixelHeight() - 1);
    const int yhi = std::clamp(static_cast<int>(std::ceil(source.maxY())) - 1, ylo, image.pixelHeight() - 1);
    std::vector<Tap> columns(static_cast<size_t>(b.x1 - b.x0));
    for (int x = b.x0; x < b.x1; ++x) {
        // Column taps are worked out once and reused for every row. Each pixel centre maps back
        // into the source and -0.5 aligns it with source pixel centres: source width 50 into 100
        // pixels gives kx 0.5, and x 10 maps to 4.75, i0 4, i1 5, w1 192.
        columns[static_cast<size_t>(x - b.x0)] = tapAt(source.minX() + (x + 0.5 - dx0) * kx - 0.5, xlo, xhi);
    }
    const uint8_t* pixels = image.pixels().data();
    const auto stride = static_cast<size_t>(image.pixelWidth()) * 4;
    const int fade = weight(alpha);
    for (int y = b.y0; y < b.y1; ++y) {
        const Tap row = tapAt(source.minY() + (y + 0.5 - dy0) * ky - 0.5, ylo, yhi);
        // Per-pixel clip coverage is needed only on rows that a rounded clip does not cover whole.
        const bool rounded = !m_roundClips.empty() && !clipsWholeRow(y);
        const uint8_t* r0 = pixels + static_cast<size_t>(row.i0) * stride;
        const uint8_t* r1 = pixels + static_cast<size_t>(row.i1) * stride;
        uint8_t* out = pixelAt(b.x0, y);
        for (const Tap& col : columns) {
            const uint8_t* p[4] = {r0 + col.i0 * 4, r0 + col.i1 * 4, r1 + col.i0 * 4, r1 + col.i1 * 4};
            // The four weights sum to 65536, hence the shift by 16 below.
            const int w[4] = {(256 - col.w1) * (256 - row.w1), col.w1 * (256 - row.w1), (256 - col.w1) * row.w1,
                              col.w1 * row.w1};
            uint8_t rgb[3];
            int a = 0; // 0-255
            // When all four taps are opaque a plain weighted average serves.
            if ((p[0][3] & p[1][3] & p[2][3] & p[3][3]) == 255) {
                for (int k = 0; k < 3; ++k) {
                    rgb[k] =
                        static_cast<uint8_t>((p[0][k] * w[0] + p[1][k] * w[1] + p[2][k] * w[2] + p[3][k] * w[3]) >> 16);
                }
                a = 255;
            } else {
                // Colour weighted by alpha, so clear pixels lend no colour to their neighbours.
                int64_t sum[3] = {0, 0, 0};
                int64_t total = 0;
                for (int i = 0; i < 4; ++i) {
                    const int64_t wa = static_cast<int64_t>(w[i]) * p[i][3];
                    total += wa;
                    for (int k = 0; k < 3; ++k) sum[k] += wa * p[i][k];
                }
                if (total > 0) {
                    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<uint8_t>(sum[k] / total);
                }
                // The summed alpha, shifted by 16, is back on 0-255; when total is 0, a is 0 and
                // rgb is never read.
                a = static_cast<int>(total >> 16);
            }
            if (a > 0) {
                // Alpha 255 at full fade 256 gives cover 256, a straight copy.
                int cover = (a * fade + 127) / 255;
                if (rounded) {
                    // The pixel's x follows from the tap's place in columns.
                    const int x = b.x0 + static_cast<int>(&col - columns.data());
                    cover = static_cast<int>(cover * clipCoverage(x, y));
                }
                if (cover > 0) blendPixel(out, rgb, cover);
            }
            out += 4;
        }
    }
}

void Canvas::tileImage(const Image& image, const Rect& area, Point phase, double alpha) {
    if (image.isEmpty() || area.isEmpty() || alpha <= 0) return;
    const Box b = clipped(toPixels(area));
    const Size tile = image.size();
    if (b.empty() || tile.width <= 0 || tile.height <= 0) return;
    const int w = image.pixelWidth();
    const int h = image.pixelHeight();
    const uint8_t* pixels = image.pixels().data();
    for (int y = b.y0; y < b.y1; ++y) {
        // The pixel centre goes back to points less the phase; floor keeps negative positions
        // wrapping, so -2 in a 10-point tile is 0.8 across it.
        const double py = (y + 0.5) / m_scale - phase.y;
        const double fy = py / tile.height - std::floor(py / tile.height);
        // Nearest sampling, with no filtering between tile pixels.
        const int sy = std::clamp(static_cast<int>(fy * h), 0, h - 1);
        const bool rounded = !m_roundClips.empty() && !clipsWholeRow(y);
        for (int x = b.x0; x < b.x1; ++x) {
            const double px = (x + 0.5) / m_scale - phase.x;
            const double fx = px / tile.width - std::floor(px / tile.width);
            const int sx = std::clamp(static_cast<int>(fx * w), 0, w - 1);
            const uint8_t* p =
                pixels + (static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)) * 4;
            double a = p[3] / 255.0 * alpha;
            if (rounded) a *= clipCoverage(x, y);
            // blendPixel reads only the first three bytes of the tile pixel.
            if (a > 0) blendPixel(pixelAt(x, y), p, weight(a));
        }
    }
}

void Canvas::drawMask(const uint8_t* mask, int width, int height, int pixelX, int pixelY, const Color& c,
                      double alpha) {
    const int a = weight(alpha * c.alpha);
    if (!mask || width <= 0 || height <= 0 || a <= 0) return;
    const Box b = clipped({pixelX, pixelY, pixelX + width, pixelY + height});
    if (b.empty()) return;
    const uint8_t rgb[3] = {channel(c.red), channel(c.green), channel(c.blue)};
    for (int y = b.y0; y < b.y1; ++y) {
        // Mask rows are width bytes apart; the clipped box picks which rows and columns are read.
        const uint8_t* row = mask + static_cast<size_t>(y - pixelY) * static_cast<size_t>(width);
        const bool rounded = !m_roundClips.empty() && !clipsWholeRow(y);
        uint8_t* out = pixelAt(b.x0, y);
        for (int x = b.x0; x < b.x1; ++x, out += 4) {
            const uint8_t m = row[x - pixelX];
            if (m == 0) continue;
            // Mask 255 at full weight 256 gives (256 * 255 + 127) / 255 = 256.
            int cover = (a * m + 127) / 255;
            if (rounded) cover = static_cast<int>(cover * clipCoverage(x, y));
            if (cover > 0) blendPixel(out, rgb, cover);
        }
    }
}

void Canvas::drawPixels(const uint8_t* rgba, int width, int height, int pixelX, int pixelY, double alpha) {
    const int a = weight(alpha);
    if (!rgba || width <= 0 || height <= 0 || a <= 0) return;
    const Box b = clipped({pixelX, pixelY, pixelX + width, pixelY + height});
    if (b.empty()) return;
    // Source alpha 0-255 times a weight 0-256 reaches at most kWhole.
    constexpr int kWhole = 255 * 256;
    for (int y = b.y0; y < b.y1; ++y) {
        const uint8_t* in =
            rgba +
            (static_cast<size_t>(y - pixelY) * static_cast<size_t>(width) + static_cast<size_t>(b.x0 - pixelX)) * 4;
        uint8_t* out = pixelAt(b.x0, y);
        const bool rounded = !m_roundClips.empty() && !clipsWholeRow(y);
        for (int x = b.x0; x < b.x1; ++x, in += 4, out += 4) {
            if (in[3] == 0) continue;
            int w = a;
            if (rounded) w = static_cast<int>(w * clipCoverage(x, y));
            // The source colour is scaled by the weight alone while the destination keeps kWhole -
            // alpha * w, so the input colour is taken as already multiplied by its alpha; min caps
            // sums over 255.
            const int keep = kWhole - in[3] * w;
            for (int i = 0; i < 3; ++i) {
                out[i] = static_cast<uint8_t>(std::min(255, (in[i] * w * 255 + out[i] * keep) / kWhole));
            }
        }
    }
}

void Canvas::pushClip(const Rect& r, double radius, CornerMask corners) {
    // The rectangle joins the stack trimmed by the current clip, while the rounded shape keeps the
    // untrimmed box so its corners fall where the rectangle's do.
    const Box box = toPixels(r);
    m_clips.push_back(clipped(box));
    if (radius > 0 && corners != 0) {
        m_roundClips.push_back({box, radius * m_scale, corners});
        // Each push records 1 or 0 rounded clips, which popClip reads to remove the right one.
        m_roundCounts.push_back(1);
    } else {
        m_roundCounts.push_back(0);
    }
}

void Canvas::popClip() {
    // A pop with nothing pushed is ignored.
    if (m_clips.empty()) return;
    m_clips.pop_back();
    if (m_roundCounts.back() > 0) m_roundClips.pop_back();
    m_roundCounts.pop_back();
}

std::vector<uint8_t> Canvas::takePixels() {
    std::vector<uint8_t> out = std::move(m_pixels);
    // The canvas is left holding an empty buffer.
    m_pixels.clear();
    return out;
}

std::shared_ptr<Image> Canvas::takeImage() {
    // The image takes the buffer with the canvas's pixel size and scale.
    auto image = std::make_shared<Image>(m_width, m_height, m_scale, std::move(m_pixels), "screen", "");
    m_pixels.clear();
    return image;
}

} // namespace pf
