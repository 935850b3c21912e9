#include "platform/render/FontFace.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pf {

namespace {

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

uint64_t glyphKey(char32_t c, int pixelSize, bool bold, int cellWidth) {
    return (static_cast<uint64_t>(c) << 33) | (static_cast<uint64_t>(pixelSize & 0xFFFF) << 17) |
           (static_cast<uint64_t>(cellWidth & 0xFFFF) << 1) | (bold ? 1u : 0u);
}

// Narrows a coverage bitmap to `width` columns, averaging the columns each new one covers.
std::vector<uint8_t> narrowed(const std::vector<uint8_t>& src, int srcWidth, int height, int width) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const double k = static_cast<double>(srcWidth) / width;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = src.data() + static_cast<size_t>(y) * static_cast<size_t>(srcWidth);
        for (int x = 0; x < width; ++x) {
            const double a = x * k;
            const double b = (x + 1) * k;
            double sum = 0;
            for (int i = static_cast<int>(a); i < srcWidth && i < b; ++i) {
                const double part = std::min<double>(i + 1, b) - std::max<double>(i, a);
                sum += row[i] * part;
            }
            out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(std::clamp(std::lround(sum / k), 0L, 255L));
        }
    }
    return out;
}

} // namespace

void FontFace::Release::operator()(FT_LibraryRec_* library) const { FT_Done_FreeType(library); }
void FontFace::Release::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

FontFace& FontFace::shared() { return *Environment::current().service<FontFace>(); }

std::shared_ptr<FontFace> FontFace::create() { return load(systemFontPaths()); }

std::shared_ptr<FontFace> FontFace::load(const std::vector<std::string>& paths) {
    return std::make_shared<FontFace>(Token{}, paths);
}

std::vector<std::string> FontFace::systemFontPaths() {
    return {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",   "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "/usr/share/fonts/truetype/arphic/uming.ttc",
    };
}

FontFace::FontFace(Token, const std::vector<std::string>& paths) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) m_library.reset(library);
    for (const auto& path : paths) {
        if (!m_library) break;
        FT_Face face = nullptr;
        if (FT_New_Face(m_library.get(), path.c_str(), 0, &face) == 0) {
            m_face.reset(face);
            m_path = path;
            break;
        }
    }
    if (!m_face) devLog("drawing: no CJK font found (scripts/setup installs one); text is drawn as boxes");
}

FontFace::~FontFace() = default;

bool FontFace::setSize(int pixelSize) {
    if (!m_face) return false;
    if (m_size == pixelSize) return true;
    if (FT_Set_Pixel_Sizes(m_face.get(), 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    m_size = pixelSize;
    return true;
}

const FontFace::Glyph& FontFace::glyph(char32_t c, int pixelSize, bool bold, int cellWidth) {
    pixelSize = std::clamp(pixelSize, 1, 4096);
    cellWidth = std::clamp(cellWidth, 0, 8192);
    const uint64_t key = glyphKey(c, pixelSize, bold, cellWidth);
    auto found = m_glyphs.find(key);
    if (found != m_glyphs.end()) return found->second;
    return m_glyphs.emplace(key, render(c, pixelSize, bold, cellWidth)).first->second;
}

FontFace::Glyph FontFace::box(char32_t c, int pixelSize, int cellWidth) {
    Glyph g;
    if (isBlank(c) || cellWidth < 3) return g;
    const int inset = std::max(1, cellWidth / 8);
    g.width = cellWidth - 2 * inset;
    g.height = std::max(3, pixelSize * 7 / 10);
    g.left = inset;
    g.top = g.height;
    const int line = std::max(1, pixelSize / 16);
    g.coverage.assign(static_cast<size_t>(g.width) * static_cast<size_t>(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            const bool edge = x < line || y < line || x >= g.width - line || y >= g.height - line;
            if (edge) g.coverage[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] = 255;
        }
    }
    return g;
}

FontFace::Glyph FontFace::render(char32_t c, int pixelSize, bool bold, int cellWidth) {
    if (isBlank(c) || cellWidth <= 0) return {};
    if (!setSize(pixelSize)) return box(c, pixelSize, cellWidth);
    const FT_UInt index = FT_Get_Char_Index(m_face.get(), c);
    if (index == 0 || FT_Load_Glyph(m_face.get(), index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        return box(c, pixelSize, cellWidth);
    }
    FT_GlyphSlot slot = m_face->glyph;
    double advance = slot->advance.x / 64.0;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        const FT_Pos strength = std::max<FT_Pos>(32, pixelSize * 64 / 24);
        FT_Outline_EmboldenXY(&slot->outline, strength, 0);
        advance += strength / 64.0;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return box(c, pixelSize, cellWidth);
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.top = slot->bitmap_top;
    g.left = slot->bitmap_left;
    if (g.width <= 0 || g.height <= 0 || !bm.buffer) return Glyph{};
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch
                                                 : bm.buffer + static_cast<ptrdiff_t>(g.height - 1 - y) * -bm.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
    }
    if (advance <= cellWidth || advance <= 0) {
        // Centred in its cell.
        g.left += static_cast<int>(std::lround((cellWidth - advance) / 2));
        return g;
    }
    const double k = cellWidth / advance;
    const int width = std::max(1, static_cast<int>(std::lround(g.width * k)));
    g.coverage = narrowed(g.coverage, g.width, g.height, width);
    g.width = width;
    g.left = static_cast<int>(std::lround(g.left * k));
    return g;
}

int FontFace::baseline(int pixelSize, int lineHeight) {
    pixelSize = std::clamp(pixelSize, 1, 4096);
    const int key = pixelSize * 65536 + std::clamp(lineHeight, 0, 65535);
    auto found = m_baselines.find(key);
    if (found != m_baselines.end()) return found->second;
    double ascender = pixelSize * 0.8;
    double descender = pixelSize * 0.2;
    if (setSize(pixelSize)) {
        ascender = m_face->size->metrics.ascender / 64.0;
        descender = -m_face->size->metrics.descender / 64.0;
    }
    const int b = static_cast<int>(std::lround((lineHeight - (ascender + descender)) / 2 + ascender));
    m_baselines.emplace(key, b);
    return b;
}

} // namespace pf
