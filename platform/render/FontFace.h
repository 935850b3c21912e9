#pragma once
// The typefaces text is drawn with, chosen per character: a CJK font, then a colour emoji
// font, then a general font for the symbols and scripts neither has (an emoji sequence asks
// the emoji font first). Fonts come from the system's font folders and are rasterized by
// FreeType; the emoji font's pictures are scaled to the text size and drawn in colour. A
// sequence the emoji font has one picture for (a flag, a keycap, a skin tone, joined emoji)
// is drawn as that picture, else as its first emoji. A character of several code points (a
// letter with combining marks, jamo) is drawn composed where Unicode composes it, else as
// its glyphs shaped together, the marks on their base. A character in a cell of the text
// metric is drawn centred in it, a glyph wider than its cell narrowed to fit; any other is
// drawn at the pen, as its font places it (cell width 0). A character no font has is drawn
// as a box; without the CJK font one warning is written to the developer log.
//
// Glyphs are kept once made, per character, pixel size, cell and weight.
#include "platform/ui/FontFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;

namespace pf {

class FontFace {
    struct Token {
        explicit Token() = default;
    };

public:
    // A glyph placed relative to the left edge of its cell and the baseline: a coverage mask
    // drawn in the text colour, or a picture in its own colours.
    struct Glyph {
        int width = 0;
        int height = 0;
        int left = 0; // from the cell's left edge to the bitmap's
        int top = 0;  // from the baseline up to the bitmap's top row
        std::vector<uint8_t> coverage;
        std::vector<uint8_t> colour; // premultiplied RGBA, when the glyph is a picture
        bool isEmpty() const { return coverage.empty() && colour.empty(); }
    };
    // The font files tried for each place in the chain, the first that opens is used.
    using Files = FontFiles;

    // The environment's faces: the system's fonts.
    static FontFace& shared();
    // Made by the environment (the system's font files).
    static std::shared_ptr<FontFace> create();
    // The CJK face only: the first of the files that FreeType opens.
    static std::shared_ptr<FontFace> load(const std::vector<std::string>& paths);
    static std::shared_ptr<FontFace> load(const Files& files);
    // The Debian paths of the fonts we look for, most wanted first.
    static Files systemFontFiles();

    FontFace(Token, const Files& files);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool hasFont() const { return m_cjk != nullptr; }
    bool hasEmojiFont() const { return m_emoji != nullptr; }
    bool hasGeneralFont() const { return m_general != nullptr; }
    const std::string& path() const;

    // The glyph of c at a pixel size (the font size times the scale), in a cell `cellWidth`
    // pixels wide (0: at the pen).
    const Glyph& glyph(char32_t c, int pixelSize, bool bold, int cellWidth);
    // The glyph of one character of the text metric (its UTF-8 bytes), an emoji one looked up
    // in the emoji font first.
    const Glyph& glyph(std::string_view character, bool emoji, int pixelSize, bool bold, int cellWidth);
    // From the top of a line box `lineHeight` pixels high to the baseline.
    int baseline(int pixelSize, int lineHeight);

private:
    struct Face;
    struct Release {
        void operator()(FT_LibraryRec_* library) const;
    };
    std::unique_ptr<Face> open(const std::vector<std::string>& paths);
    Glyph render(std::string_view character, bool emoji, int pixelSize, bool bold, int cellWidth);
    static bool outline(Face& face, unsigned index, int pixelSize, bool bold, int cellWidth, Glyph& out);
    // The glyphs of a character of several code points shaped by the face, into one.
    static bool composed(Face& face, std::string_view character, int pixelSize, bool bold, int cellWidth,
                         Glyph& out);
    static bool picture(Face& face, unsigned index, int pixelSize, int cellWidth, Glyph& out);
    static Glyph box(char32_t c, int pixelSize, int cellWidth);

    // The faces belong to the library and go first.
    std::unique_ptr<FT_LibraryRec_, Release> m_library;
    std::unique_ptr<Face> m_cjk;
    std::unique_ptr<Face> m_emoji;
    std::unique_ptr<Face> m_general;
    std::unordered_map<std::string, Glyph> m_glyphs;
    std::unordered_map<int, int> m_baselines; // pixel size and line height → baseline
};

} // namespace pf
