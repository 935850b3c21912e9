#include "platform/render/TextPainter.h"

#include "platform/render/Canvas.h"
#include "platform/render/FontFace.h"
#include "platform/ui/TextMetric.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pf {

namespace {

constexpr const char* kEllipsis = "\u2026";

std::string join(std::string_view text, const std::vector<TextMetric::Cluster>& cs, size_t from, size_t to) {
    if (from >= to) return {};
    return std::string(text.substr(cs[from].begin, cs[to - 1].end - cs[from].begin));
}

int px(double points, double scale) { return static_cast<int>(std::lround(points * scale)); }

} // namespace

void TextPainter::drawLine(std::string_view text, const Font& font, Point topLeft, const Color& color, double alpha) {
    if (text.empty() || font.size <= 0 || color.isClear()) return;
    const double scale = m_canvas.scale();
    const int pixelSize = std::max(1, px(font.size, scale));
    const int top = px(topLeft.y, scale);
    const int baseline = top + m_face.baseline(pixelSize, px(TextMetric::lineHeight(font.size), scale));
    double x = topLeft.x;
    for (const auto& c : TextMetric::clusters(text, font)) {
        if (c.cell && c.advance <= 0) continue;
        const int left = px(x, scale);
        x += c.advance;
        const int cell = c.cell ? std::max(1, px(x, scale) - left) : 0;
        const auto& g = m_face.glyph(text.substr(c.begin, c.end - c.begin), c.emoji, pixelSize, font.bold, cell);
        if (!g.colour.empty()) {
            m_canvas.drawPixels(g.colour.data(), g.width, g.height, left + g.left, baseline - g.top,
                                alpha * color.alpha);
        } else if (!g.coverage.empty()) {
            m_canvas.drawMask(g.coverage.data(), g.width, g.height, left + g.left, baseline - g.top, color, alpha);
        }
    }
}

void TextPainter::drawLines(const std::vector<std::string>& lines, const Font& font, const Rect& box,
                            TextAlignment alignment, bool centred, const Color& color, double alpha, double lineSpacing,
                            LineBreakMode mode) {
    if (lines.empty() || box.isEmpty()) return;
    const double lineHeight = TextMetric::lineHeight(font.size);
    const double n = static_cast<double>(lines.size());
    const double blockHeight = n * lineHeight + (n - 1) * lineSpacing;
    double y = centred ? box.minY() + (box.height() - blockHeight) / 2 : box.minY();
    m_canvas.pushClip(box);
    for (const auto& line : lines) {
        const std::string shown = fitted(line, font, box.width(), mode);
        const double width = TextMetric::width(shown, font);
        double x = box.minX();
        if (alignment == TextAlignment::Center) x += (box.width() - width) / 2;
        if (alignment == TextAlignment::Right) x += box.width() - width;
        drawLine(shown, font, {x, y}, color, alpha);
        y += lineHeight + lineSpacing;
    }
    m_canvas.popClip();
}

std::string TextPainter::fitted(std::string_view text, const Font& font, double width, LineBreakMode mode) {
    const bool cuts = mode == LineBreakMode::TruncateTail || mode == LineBreakMode::TruncateHead ||
                      mode == LineBreakMode::TruncateMiddle;
    if (!cuts || TextMetric::width(text, font) <= width + 1e-9) return std::string(text);
    const auto cps = TextMetric::clusters(text, font);
    const double room = width - TextMetric::width(kEllipsis, font);
    std::vector<double> advances;
    advances.reserve(cps.size());
    for (const auto& cp : cps) advances.push_back(cp.advance);
    size_t head = 0; // characters kept from the start
    size_t tail = 0; // and from the end
    double used = 0;
    const size_t n = cps.size();
    auto takeHead = [&] {
        if (head + tail >= n || used + advances[head] > room + 1e-9) return false;
        used += advances[head++];
        return true;
    };
    auto takeTail = [&] {
        if (head + tail >= n || used + advances[n - 1 - tail] > room + 1e-9) return false;
        used += advances[n - 1 - tail++];
        return true;
    };
    if (mode == LineBreakMode::TruncateTail) {
        while (takeHead()) {
        }
    } else if (mode == LineBreakMode::TruncateHead) {
        while (takeTail()) {
        }
    } else {
        bool front = true;
        while (front ? takeHead() : takeTail()) front = !front;
    }
    return join(text, cps, 0, head) + kEllipsis + join(text, cps, n - tail, n);
}

} // namespace pf
