#include "platform/ui/TextMetric.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

constexpr double kEpsilon = 1e-9;

struct Glyph {
    char32_t c;
    double advance;
    size_t begin; // byte offsets in the text
    size_t end;
};

bool isWide(char32_t c) {
    int w = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return w == U_EA_WIDE || w == U_EA_FULLWIDTH;
}

bool isZeroWidth(char32_t c) {
    if (c == ' ') return false;
    int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR || type == U_CONTROL_CHAR;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

// Decodes UTF-8 (bad bytes read as U+FFFD) into paragraphs of glyphs.
std::vector<std::vector<Glyph>> paragraphs(std::string_view text, double fontSize) {
    std::vector<std::vector<Glyph>> out(1);
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    int32_t i = 0;
    while (i < length) {
        int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0) c = 0xFFFD;
        if (c == '\r' && i < length && s[i] == '\n') continue; // the "\n" breaks
        if (c == '\n' || c == '\r' || c == 0x2028) {
            out.emplace_back();
            continue;
        }
        out.back().push_back({static_cast<char32_t>(c), TextMetric::advance(static_cast<char32_t>(c), fontSize),
                              static_cast<size_t>(start), static_cast<size_t>(i)});
    }
    return out;
}

struct Segment {
    size_t first; // glyph indices [first, last)
    size_t last;
    double width;
    bool space;
};

std::vector<Segment> segments(const std::vector<Glyph>& glyphs, LineBreakMode mode) {
    std::vector<Segment> out;
    size_t i = 0;
    while (i < glyphs.size()) {
        size_t j = i + 1;
        bool space = isSpace(glyphs[i].c);
        if (space) {
            while (j < glyphs.size() && isSpace(glyphs[j].c)) ++j;
        } else if (mode == LineBreakMode::CharWrap || isWide(glyphs[i].c)) {
            while (j < glyphs.size() && isZeroWidth(glyphs[j].c)) ++j;
        } else {
            while (j < glyphs.size() && !isSpace(glyphs[j].c) && !isWide(glyphs[j].c)) ++j;
        }
        double w = 0;
        for (size_t k = i; k < j; ++k) w += glyphs[k].advance;
        out.push_back({i, j, w, space});
        i = j;
    }
    return out;
}

struct LineBuilder {
    std::string_view text;
    const std::vector<Glyph>& glyphs;
    TextLayout& layout;
    bool hasContent = false;
    size_t first = 0; // glyph index of the line's start
    size_t contentEnd = 0;
    double width = 0;   // up to the last content glyph
    double pending = 0; // spaces after it

    void finish() {
        size_t b = first < glyphs.size() ? glyphs[first].begin : text.size();
        size_t e = contentEnd > first ? glyphs[contentEnd - 1].end : b;
        if (!hasContent) e = b;
        layout.lines.emplace_back(text.substr(b, e - b));
        layout.widths.push_back(hasContent ? width : 0);
        hasContent = false;
        width = 0;
        pending = 0;
    }
    void start(size_t at) {
        first = at;
        contentEnd = at;
    }
    void addContent(size_t from, size_t to, double w) {
        if (!hasContent && pending == 0) first = from;
        width += pending + w;
        pending = 0;
        contentEnd = to;
        hasContent = true;
    }
};

} // namespace

double TextMetric::advance(char32_t c, double fontSize) {
    if (isZeroWidth(c)) return 0;
    return isWide(c) ? fontSize : fontSize / 2;
}

double TextMetric::lineHeight(double fontSize) {
    // Whole tenths first, so 15 gives exactly 18 and not 18.000000000000004.
    double h = std::ceil(fontSize * 12.0 / 10.0 - kEpsilon);
    return std::max(h, 0.0);
}

double TextMetric::width(std::string_view text, const Font& font) {
    double w = 0;
    for (const auto& p : paragraphs(text, font.size)) {
        for (const auto& g : p) w += g.advance;
    }
    return w;
}

Size TextMetric::size(std::string_view text, const Font& font) {
    if (text.empty()) return {};
    return {width(text, font), lineHeight(font.size)};
}

TextLayout TextMetric::layout(std::string_view text, const Font& font, double maxWidth, int maxLines,
                              LineBreakMode mode) {
    TextLayout result;
    if (text.empty()) return result;
    // No usable width means no wrapping at all.
    const double limit = maxWidth > 0 ? maxWidth : INFINITY;
    for (const auto& glyphs : paragraphs(text, font.size)) {
        LineBuilder line{text, glyphs, result};
        line.start(0);
        for (const auto& seg : segments(glyphs, mode)) {
            if (seg.space) {
                if (!line.hasContent && line.pending == 0) line.first = seg.first;
                line.pending += seg.width;
                continue;
            }
            if (line.hasContent && line.width + line.pending + seg.width > limit + kEpsilon) {
                line.finish();
                line.start(seg.first);
            }
            if (line.width + line.pending + seg.width <= limit + kEpsilon) {
                line.addContent(seg.first, seg.last, seg.width);
                continue;
            }
            // A word wider than the whole width: break it between characters.
            for (size_t k = seg.first; k < seg.last; ++k) {
                double a = glyphs[k].advance;
                if (line.hasContent && line.width + line.pending + a > limit + kEpsilon) {
                    line.finish();
                    line.start(k);
                }
                line.addContent(k, k + 1, a);
            }
        }
        line.finish();
    }
    if (maxLines > 0 && result.lines.size() > static_cast<size_t>(maxLines)) {
        result.lines.resize(static_cast<size_t>(maxLines));
        result.widths.resize(static_cast<size_t>(maxLines));
    }
    double widest = 0;
    for (double w : result.widths) widest = std::max(widest, w);
    result.size = {std::min(widest, limit), static_cast<double>(result.lines.size()) * lineHeight(font.size)};
    return result;
}

Size TextMetric::size(std::string_view text, const Font& font, Size constrained, LineBreakMode mode) {
    int maxLines = 0;
    double lh = lineHeight(font.size);
    if (constrained.height > 0 && lh > 0) {
        // A height taller than any text can fill ("no limit") would overflow the cast.
        const double lines = std::floor(constrained.height / lh + kEpsilon);
        maxLines = lines >= static_cast<double>(INT32_MAX) ? 0 : std::max(1, static_cast<int>(lines));
    }
    return layout(text, font, constrained.width, maxLines, mode).size;
}

} // namespace pf
