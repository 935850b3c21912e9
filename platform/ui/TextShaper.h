#pragma once
// The advances of text from the fonts it is drawn with. A run of characters of one font and
// script is shaped by HarfBuzz: the font's own advances and kerning, no ligatures, so every
// character keeps glyphs of its own and can be drawn on its own. Advances are in ems (font
// units over units per em), so a run measured once serves every size; runs are kept once
// measured.
//
// The faces are looked up in the order the drawing uses: the CJK font, the emoji font, the
// general font. A character only the emoji font has is drawn in a cell, not shaped.
#include "platform/ui/FontFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pf {

class TextShaper {
    struct Token {
        explicit Token() = default;
    };

public:
    enum class Face : uint8_t { None, Cjk, Emoji, General };

    // The environment's shaper (the system's fonts).
    static TextShaper& shared();
    static std::shared_ptr<TextShaper> create();
    static std::shared_ptr<TextShaper> load(const FontFiles& files);

    TextShaper(Token, const FontFiles& files);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    bool hasFont() const;
    // The first face of the chain that has a glyph for c.
    Face faceFor(char32_t c) const;
    // The advance in ems of each character of a run drawn from one shaped face (Cjk or
    // General); `ends` are the characters' ends, in bytes from the run's start, the last the
    // run's length. Valid until the next call.
    const std::vector<float>& measure(std::string_view run, Face face, const std::vector<uint32_t>& ends);

    struct Font; // one opened face

private:
    Face lookUp(char32_t c) const;

    std::unique_ptr<Font> m_fonts[3]; // Cjk, Emoji, General
    mutable std::vector<uint8_t> m_faces; // the face of each BMP code point once looked up, + 1
    std::unordered_map<std::string, std::vector<float>> m_runs;
    std::string m_key; // the run being looked up
};

} // namespace pf
