#pragma once
// The editable text of a text field or text view: the text and the selection, with ranges
// counted in UTF-16 code units as the platform's text is. Invalid UTF-8 reads as U+FFFD.
#include "platform/foundation/TextRange.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class TextBuffer {
public:
    const std::string& text() const { return m_text; }
    // Replaces the whole text; the cursor goes to its end.
    void setText(std::string text);
    size_t length() const { return m_length; }

    TextRange selectedRange() const { return m_selection; }
    // Clamped to the text.
    void setSelectedRange(TextRange range);

    // The text with `range` (clamped) replaced.
    std::string replacing(TextRange range, std::string_view replacement) const;
    // Replaces `range` and puts the cursor after the replacement.
    void replace(TextRange range, std::string_view replacement);
    // What a backward delete removes: the selection, else the whole character (a surrogate
    // pair, an emoji sequence, a letter with its marks) before the cursor; empty at the start.
    TextRange deletionRange() const;

    static size_t utf16Length(std::string_view utf8);
    // The text with every ill-formed sequence replaced by U+FFFD.
    static std::string validUtf8(std::string_view text);
    // Characters as the user sees them (grapheme clusters), in order.
    static std::vector<std::string> characters(std::string_view utf8);

private:
    std::string m_text;
    size_t m_length = 0;
    TextRange m_selection;
};

} // namespace pf
