#pragma once
// The one text metric of the platform: what the screen draws is what it measures.
//
//  - Characters: Unicode's extended grapheme clusters (ICU's character break iterator, the
//    one rule of the text inputs too): a letter with its combining marks, a Hangul syllable
//    written as jamo, an emoji sequence (a flag of two regional indicators, a keycap, an emoji
//    with a skin tone, emoji joined by U+200D, a tag flag) are one character each. A line
//    break is a character of no advance.
//  - Cells: emoji (a character with emoji presentation, or made emoji by U+FE0F, a keycap or
//    a skin tone) and East Asian wide and fullwidth characters (Chinese, Japanese and Korean,
//    fullwidth punctuation such as "，" and "。") take a cell of the font size s, so Chinese
//    text keeps its grid. A combining mark with nothing before it to sit on (at the start of
//    a text or a line) is a character of its own in a cell of s / 2. Format and control
//    characters take nothing.
//  - Every other character takes its font's own advance, with kerning: runs of one font and
//    script are shaped with the faces the drawing uses (TextShaper). A character no font has
//    takes s / 2. Bold adds the drawing's emboldening, s / 24, to each such character.
//    Without an environment or a CJK font every such character takes s / 2.
//  - Line height at size s: s × 1.2 rounded up to a whole point (15 → 18, 17 → 21).
//  - Single-line size: the sum of the advances by one line height; empty text is 0 × 0.
//  - Wrapping at a width: a line may break after a space and before or after any character
//    in a cell ("word wrap"), or between any two characters ("character wrap"). Lines are
//    filled greedily; spaces at a break hang past the line and are not counted; a word
//    wider than the whole width is broken between characters. "\n" (also "\r\n", "\r",
//    U+2028) always breaks. The size is (widest line, at most the width) by (lines × line
//    height); a height limit keeps only whole lines that fit, but at least one.
//  - Chinese line breaking, in both wrap modes: closing punctuation and small marks never
//    start a line, opening punctuation never ends one. A character that would start a line
//    against the rule goes to the next line together with the character right before it;
//    one that would end a line against it goes with the character right after it. Only a
//    run of such characters wider than the whole width is still broken between characters.
//    Closing: the Unicode line-break classes CL, CP, EX, IS, NS, CJ, IN and PO ("。，、；：？！）」』
//    》〉】〕…" and their halfwidth and ASCII forms, "々", small kana, "％" "‰" "℃"), closing
//    quotes ("”", "’"), the dash "—", the middle dots "·" and "・", the hyphenation point "‧"
//    and the wave dashes "～" and "〜" (the closing classes of the Chinese layout rules).
//    Opening: class OP ("（「『《〈【〔" and the ASCII brackets) and opening quotes ("“", "‘").
//    Spaces between a mark and its neighbour do not let the line break.
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<double> widths; // one per line
    std::vector<size_t> starts; // where each line starts in the text, in bytes
    Size size;
};

class TextMetric {
public:
    // One character as the rule above reads it, by byte offsets in the text.
    struct Cluster {
        uint32_t begin = 0;
        uint32_t end = 0;
        char32_t first = 0; // its first code point (U+FFFD for bad bytes)
        bool emoji = false; // drawn as a picture from the emoji font where it has one
        bool cell = false;  // drawn centred in a cell of its advance, not at its font's advance
        double advance = 0;
    };

    // The cell rule's advance of one code point: s for wide, 0 for zero width, else s / 2.
    static double advance(char32_t c, double fontSize);
    // The closing and opening punctuation of the line-breaking rule.
    static bool isClosingMark(char32_t c);
    static bool isOpeningMark(char32_t c);
    static double lineHeight(double fontSize);
    // The text's characters in order ("\r\n" is one), advances as the cell rule gives them in
    // ems (1 for a cell, 0.5 for any other printing character): what terminal columns count.
    static std::vector<Cluster> characters(std::string_view text);
    // The text's characters with their advances in the font.
    static std::vector<Cluster> clusters(std::string_view text, const Font& font);
    static std::vector<Cluster> clusters(std::string_view text, double fontSize); // the system font
    // Width of the text on one line (line breaks count nothing).
    static double width(std::string_view text, const Font& font);
    // The character boundary (a byte offset) nearest to x on one line drawn from x = 0.
    static size_t offsetAt(std::string_view text, const Font& font, double x);
    // One line: (width, line height); empty text is 0 × 0.
    static Size size(std::string_view text, const Font& font);
    // Wrapped within maxWidth; maxLines 0 for no limit.
    static TextLayout layout(std::string_view text, const Font& font, double maxWidth, int maxLines = 0,
                             LineBreakMode mode = LineBreakMode::WordWrap);
    // The platform's "size of text in a font constrained to a size with a line-break mode".
    static Size size(std::string_view text, const Font& font, Size constrained,
                     LineBreakMode mode = LineBreakMode::WordWrap);
};

} // namespace pf
