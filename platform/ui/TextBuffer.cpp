/*
 * Keeps the text as well-formed UTF-8 together with its length in UTF-16 code units. Each edit
 * converts the text to an ICU UnicodeString, so ranges apply in UTF-16 indices, and then converts
 * it back. clamp bounds every incoming range to the current length before ICU sees it.
 * deletionRange uses the grapheme break iterator when one is available, and steps back one code
 * point when it is not.
 */
#include "platform/ui/TextBuffer.h"

#include "platform/foundation/Text.h"

#include "platform/ui/TextMetric.h"

#include "platform/ui/GraphemeBreaks.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace pf {

namespace {

icu::UnicodeString toUnicode(std::string_view utf8) {
    // fromUTF8 replaces ill-formed sequences with U+FFFD.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The location is clamped first, so length - location cannot underflow. Example: with length 5,
// {7,3} becomes {5,0} and {2,10} becomes {2,3}.
TextRange clamp(TextRange r, size_t length) {
    r.location = std::min(r.location, length);
    r.length = std::min(r.length, length - r.location);
    return r;
}

} // namespace

std::string TextBuffer::validUtf8(std::string_view text) {
    // Well-formed text comes back as it is: no need to take a long one through UTF-16.
    if (isValidUTF8(text)) return std::string(text);
    return toUtf8(toUnicode(text));
}

size_t TextBuffer::utf16Length(std::string_view utf8) { return static_cast<size_t>(toUnicode(utf8).length()); }

std::vector<std::string> TextBuffer::characters(std::string_view utf8) {
    const std::string text = validUtf8(utf8);
    std::vector<std::string> out;
    for (const auto& c : TextMetric::characters(text)) out.push_back(text.substr(c.begin, c.end - c.begin));
    return out;
}

void TextBuffer::setText(std::string text) {
    // Normalise ill-formed input once, so lengths and ranges always agree with the text.
    const icu::UnicodeString s = toUnicode(text);
    m_text = toUtf8(s);
    m_length = static_cast<size_t>(s.length());
    // The cursor goes to the end, counted in UTF-16 units: "a😀" gives {3,0}.
    m_selection = {m_length, 0};
}

void TextBuffer::setSelectedRange(TextRange range) { m_selection = clamp(range, m_length); }

std::string TextBuffer::replacing(TextRange range, std::string_view replacement) const {
    range = clamp(range, m_length);
    icu::UnicodeString s = toUnicode(m_text);
    s.replace(static_cast<int32_t>(range.location), static_cast<int32_t>(range.length), toUnicode(replacement));
    return toUtf8(s);
}

void TextBuffer::replace(TextRange range, std::string_view replacement) {
    range = clamp(range, m_length);
    icu::UnicodeString s = toUnicode(m_text);
    const icu::UnicodeString inserted = toUnicode(replacement);
    s.replace(static_cast<int32_t>(range.location), static_cast<int32_t>(range.length), inserted);
    m_text = toUtf8(s);
    m_length = static_cast<size_t>(s.length());
    // The cursor lands after the inserted UTF-16 units. In "abcd", replacing {1,2} with "😀" gives
    // "a😀d" of length 4 with the cursor at 1+2=3.
    m_selection = clamp({range.location + static_cast<size_t>(inserted.length()), 0}, m_length);
}

TextRange TextBuffer::deletionRange() const {
    if (m_selection.length > 0) return m_selection;
    // ICU indexes with int32_t, so the cursor is narrowed for the calls below.
    const auto cursor = static_cast<int32_t>(m_selection.location);
    if (cursor == 0) return {0, 0};
    const icu::UnicodeString s = toUnicode(m_text);
    icu::BreakIterator* it = graphemeBreaks();
    // The fallback steps back one whole code point, so a surrogate pair goes in one delete even
    // without an iterator. With the cursor at 2 after "😀", start is 0.
    int32_t start = s.moveIndex32(cursor, -1);
    if (it) {
        it->setText(s);
        // preceding returns the last grapheme boundary before the cursor. For "e" followed by a
        // combining accent, with the cursor at 2, it returns 0 and the range is {0,2}. DONE keeps
        // the code-point fallback.
        const int32_t before = it->preceding(cursor);
        if (before != icu::BreakIterator::DONE) start = before;
    }
    return {static_cast<size_t>(start), static_cast<size_t>(cursor - start)};
}

} // namespace pf
