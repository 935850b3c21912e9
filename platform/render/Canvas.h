#pragma once
// An opaque RGBA picture being drawn, addressed in points at a scale (pixels per point).
// Everything drawn is blended over what is there, through a stack of clips: rectangles,
// optionally with rounded corners (corner pixels are covered in part, so edges are smooth).
// Rectangle edges snap to whole pixels.
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {

class Image;

// Which corners a rounded shape rounds (the bits of RoundedImageView's corners).
using CornerMask = unsigned;
constexpr CornerMask kAllCorners = 0xF;

class Canvas {
public:
    // Filled with the background (made opaque). Sides below 1 pixel give one pixel. The
    // storage of `reuse` is drawn into when it is large enough: a picture drawn frame after
    // frame then costs no fresh memory.
    Canvas(Size points, double scale, const Color& background, std::vector<uint8_t> reuse = {});

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    double scale() const { return m_scale; }

    void fillRect(const Rect& r, const Color& c, double alpha = 1);
    void fillRoundedRect(const Rect& r, double radius, const Color& c, double alpha = 1,
                         CornerMask corners = kAllCorners);
    // A line of `width` points just inside the rectangle's edge.
    void strokeRoundedRect(const Rect& r, double radius, double width, const Color& c, double alpha = 1);
    // The picture stretched over dst; a picture with cap insets keeps its caps unscaled.
    void drawImage(const Image& image, const Rect& dst, double alpha = 1);
    // Part of the picture (in its pixels) stretched over dst.
    void drawImagePart(const Image& image, const Rect& source, const Rect& dst, double alpha = 1);
    // The picture repeated at its size in points over the area, from the origin `phase`.
    void tileImage(const Image& image, const Rect& area, Point phase, double alpha = 1);
    // An 8-bit coverage mask (a glyph) at whole pixels, in the colour.
    void drawMask(const uint8_t* mask, int width, int height, int pixelX, int pixelY, const Color& c, double alpha = 1);
    // Premultiplied RGBA pixels (an emoji) at whole pixels, blended over what is there.
    void drawPixels(const uint8_t* rgba, int width, int height, int pixelX, int pixelY, double alpha = 1);

    // Later drawing stays inside the rectangle (and its rounded corners) and every clip
    // pushed before it.
    void pushClip(const Rect& r, double radius = 0, CornerMask corners = kAllCorners);
    void popClip();
    // Whether anything drawn in the rectangle could show through the clips.
    bool isVisible(const Rect& r) const { return !clipped(toPixels(r)).empty(); }

    // The picture drawn so far, at the canvas's scale; the canvas is left empty.
    std::shared_ptr<Image> takeImage();
    // Its RGBA pixels alone, rows `pixelWidth() * 4` bytes apart; the canvas is left empty.
    std::vector<uint8_t> takePixels();

private:
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // whole pixels, half-open
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    struct Shape {
        Box box;
        double radius = 0; // pixels
        CornerMask corners = kAllCorners;
        double coverage(int x, int y) const; // 0 to 1 for the pixel at (x, y), inside the box
        double cornerRadius() const;         // pixels, at most half a side
        bool coversRow(int y) const;         // whether every pixel of row y inside the box has coverage 1
    };
    Box toPixels(const Rect& r) const;
    Box clipped(const Box& b) const;
    // Coverage of the rounded clips at a pixel (1 without any).
    double clipCoverage(int x, int y) const;
    // Whether the rounded clips cover all of row y inside the clip box (no corner on it).
    bool clipsWholeRow(int y) const;
    uint8_t* pixelAt(int x, int y) {
        return &m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4];
    }
    void fillOpaque(const Box& b, const uint8_t rgb[3]);
    // Pixels [x0, x1) of row y blended with the colour at weight w (0-256).
    void fillSpan(int x0, int x1, int y, const uint8_t rgb[3], int w);
    void fillShape(const Shape& s, const Color& c, double alpha, const Shape* hole);

    int m_width = 1;
    int m_height = 1;
    double m_scale = 1;
    std::vector<uint8_t> m_pixels;
    std::vector<Box> m_clips;
    std::vector<Shape> m_roundClips;
    std::vector<size_t> m_roundCounts; // how many rounded clips each pushed clip added
};

} // namespace pf
