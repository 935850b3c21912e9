#pragma once
// The small markup of the rich-text label, read into styled runs:
//
//   <font color='#rrggbb'> … </font>   a colour for the text inside (nested fonts stack)
//   <a href=ADDRESS> … </a>             a link; ADDRESS runs to the tag's ">" unless quoted
//   <img src =NAME>                     a bundle picture (blanks around "=" allowed)
//   <br>, "\n"                          a line break
//
// Tag names and attribute names are read without regard to case; quotes around values are
// optional. Unknown tags are dropped, a "<" without a closing ">" is text, and the entities
// &amp; &lt; &gt; &quot; &apos; &#39; &nbsp; &#N; &#xN; are decoded in text and values, so
// text escaped before it entered the markup shows as typed. No input makes the reader fail.
#include "platform/ui/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct RichTextRun {
    enum class Kind { Text, Image, LineBreak };
    Kind kind = Kind::Text;
    std::string text;           // Text: the characters (never empty)
    std::string imageName;      // Image: the src value
    std::optional<Color> color; // from the innermost font tag, none outside font tags
    std::string link;           // the enclosing anchor's href; empty outside anchors
    int linkIndex = -1;         // which anchor of the markup (0, 1, …), -1 outside anchors
};

class RichTextMarkup {
public:
    static std::vector<RichTextRun> parse(std::string_view markup);
    // The visible text of the markup: runs' text, a line break as "\n", pictures as nothing.
    static std::string plainText(const std::vector<RichTextRun>& runs);
    // "#rrggbb", "rrggbb" or "#rgb"; nullopt for anything else.
    [[nodiscard]] static std::optional<Color> parseColor(std::string_view text);
    static std::string decodeEntities(std::string_view text);
};

} // namespace pf
