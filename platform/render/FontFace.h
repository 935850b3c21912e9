#pragma once
// The typeface text is drawn with: a CJK font from the system's font folders, rasterized by
// FreeType. Each character is drawn inside the cell the text metric gives it (its advance),
// so drawn text lines up with measured text; a glyph wider than its cell is narrowed to fit.
// Without a usable font file every visible character is drawn as a box, and one warning is
// written to the developer log.
//
// Glyphs are kept once made, per character, pixel size and weight.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace pf {

class FontFace {
    struct Token {
        explicit Token() = default;
    };

public:
    // A glyph's coverage, placed relative to the left edge of its cell and the baseline.
    struct Glyph {
        int width = 0;
        int height = 0;
        int left = 0; // from the cell's left edge to the bitmap's
        int top = 0;  // from the baseline up to the bitmap's top row
        std::vector<uint8_t> coverage;
    };

    // The environment's face: the first font found among the system's CJK fonts.
    static FontFace& shared();
    // Made by the environment (the system's font files).
    static std::shared_ptr<FontFace> create();
    // The first of the files that FreeType opens.
    static std::shared_ptr<FontFace> load(const std::vector<std::string>& paths);
    // The Debian paths of the CJK fonts we look for, most wanted first.
    static std::vector<std::string> systemFontPaths();

    FontFace(Token, const std::vector<std::string>& paths);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool hasFont() const { return m_face != nullptr; }
    const std::string& path() const { return m_path; }

    // The glyph of c at a pixel size (the font size times the scale), in a cell `cellWidth`
    // pixels wide.
    const Glyph& glyph(char32_t c, int pixelSize, bool bold, int cellWidth);
    // From the top of a line box `lineHeight` pixels high to the baseline.
    int baseline(int pixelSize, int lineHeight);

private:
    Glyph render(char32_t c, int pixelSize, bool bold, int cellWidth);
    static Glyph box(char32_t c, int pixelSize, int cellWidth);
    bool setSize(int pixelSize);

    struct Release {
        void operator()(FT_LibraryRec_* library) const;
        void operator()(FT_FaceRec_* face) const;
    };
    // The face belongs to the library and goes first.
    std::unique_ptr<FT_LibraryRec_, Release> m_library;
    std::unique_ptr<FT_FaceRec_, Release> m_face;
    std::string m_path;
    int m_size = 0;
    std::unordered_map<uint64_t, Glyph> m_glyphs;
    std::unordered_map<int, int> m_baselines; // pixel size and line height → baseline
};

} // namespace pf
