#pragma once
// The one text metric of the platform. Text is laid out by a fixed, documented rule so that
// row heights, pill widths and toast boxes come out the same on every machine:
//
//  - Advance of a character at font size s: s for East Asian wide and fullwidth characters
//    (Chinese, Japanese and Korean characters, fullwidth punctuation such as "，" and "。",
//    wide emoji); 0 for combining marks, format and control characters; s / 2 for every
//    other character (Latin letters, digits, ASCII punctuation and the space). Bold text
//    measures as regular.
//  - Line height at size s: s × 1.2 rounded up to a whole point (15 → 18, 17 → 21).
//  - Single-line size: the sum of the advances by one line height; empty text is 0 × 0.
//  - Wrapping at a width: a line may break after a space and before or after any wide
//    character ("word wrap"), or between any two characters ("character wrap"). Lines are
//    filled greedily; spaces at a break hang past the line and are not counted; a word
//    wider than the whole width is broken between characters. "\n" (also "\r\n", "\r",
//    U+2028) always breaks. The size is (widest line, at most the width) by (lines × line
//    height); a height limit keeps only whole lines that fit, but at least one.
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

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
    static double advance(char32_t c, double fontSize);
    static double lineHeight(double fontSize);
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
