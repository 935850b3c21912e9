#pragma once
// The one text metric of the platform. Text is laid out by a fixed, documented rule so that
// row heights, pill widths and toast boxes come out the same on every machine:
//
//  - Characters: a code point with the combining marks, variation selectors and format
//    characters after it; an emoji sequence is one character (a flag of two regional
//    indicators, a keycap, an emoji with a skin tone, emoji joined by U+200D, a tag flag, a
//    symbol or digit made emoji by U+FE0F). A line break is a character of no advance.
//  - Advance of a character at font size s: s for an emoji sequence and for East Asian wide
//    and fullwidth characters (Chinese, Japanese and Korean characters, fullwidth punctuation
//    such as "，" and "。", wide emoji); 0 for combining marks, format and control characters;
//    s / 2 for every other character (Latin letters, digits, ASCII punctuation and the space).
//    Bold text measures as regular.
//  - Line height at size s: s × 1.2 rounded up to a whole point (15 → 18, 17 → 21).
//  - Single-line size: the sum of the advances by one line height; empty text is 0 × 0.
//  - Wrapping at a width: a line may break after a space and before or after any character
//    of advance s ("word wrap"), or between any two characters ("character wrap"). Lines are
//    filled greedily; spaces at a break hang past the line and are not counted; a word
//    wider than the whole width is broken between characters. "\n" (also "\r\n", "\r",
//    U+2028) always breaks. The size is (widest line, at most the width) by (lines × line
//    height); a height limit keeps only whole lines that fit, but at least one.
//  - Chinese line breaking, in both wrap modes: closing punctuation and small marks never
//    start a line, opening punctuation never ends one. A character that would start a line
//    against the rule goes to the next line together with the character right before it;
//    one that would end a line against it goes with the character right after it. Only a
//    run of such characters wider than the whole width is still broken between characters.
//    Closing: the Unicode line-break classes CL, CP, EX, IS, NS, CJ and IN ("。，、；：？！）」』
//    》〉】〕…" and their halfwidth and ASCII forms, "々", small kana), closing quotes ("”", "’")
//    and the dash "—". Opening: class OP ("（「『《〈【〔" and the ASCII brackets) and opening
//    quotes ("“", "‘"). Spaces between a mark and its neighbour do not let the line break.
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
        double advance = 0;
    };

    static double advance(char32_t c, double fontSize);
    // The closing and opening punctuation of the line-breaking rule.
    static bool isClosingMark(char32_t c);
    static bool isOpeningMark(char32_t c);
    static double lineHeight(double fontSize);
    // The text's characters in order ("\r\n" is one).
    static std::vector<Cluster> clusters(std::string_view text, double fontSize);
    // Width of the text on one line (line breaks count nothing).
    static double width(std::string_view text, const Font& font);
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
