#include "platform/ui/TextMetric.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/GraphemeBreaks.h"
#include "platform/ui/TextShaper.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace pf {

namespace {

constexpr double kEpsilon = 1e-9;

using Glyph = TextMetric::Cluster;

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

bool isLineBreak(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028; }

// Where an address may go on to the next line when it is wider than a whole line.
bool isAddressSeparator(char32_t c) { return c == '/' || c == '?' || c == '&' || c == '=' || c == '#' || c == '-'; }

bool has(UChar32 c, UProperty property) { return u_hasBinaryProperty(c, property) != 0; }

bool isKeycapBase(UChar32 c) { return (c >= '0' && c <= '9') || c == '#' || c == '*'; }

// What the rule asks of a code point.
enum Property : uint16_t {
    kKnown = 1,
    kWide = 1 << 1, // East Asian wide or fullwidth
    kZeroWidth = 1 << 2,
    kControl = 1 << 3,
    kFormat = 1 << 4,
    kPictographic = 1 << 5,
    kEmojiPresentation = 1 << 6,
    kRegional = 1 << 7,
    kEmoji = 1 << 8,
    kModifier = 1 << 9,
    kClosing = 1 << 10,
    kOpening = 1 << 11,
    // Neither extends, joins nor prefixes a neighbour: a character always ends between two of
    // them, so most text needs no break iterator.
    kStandsAlone = 1 << 12,
};

uint16_t lookUp(UChar32 c) {
    const int8_t type = u_charType(c);
    const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    const int cluster = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    uint16_t p = kKnown;
    if (width == U_EA_WIDE || width == U_EA_FULLWIDTH) p |= kWide;
    if (c != ' ' && (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR ||
                     type == U_CONTROL_CHAR)) {
        p |= kZeroWidth;
    }
    if (type == U_CONTROL_CHAR) p |= kControl;
    if (type == U_FORMAT_CHAR) p |= kFormat;
    if (has(c, UCHAR_EXTENDED_PICTOGRAPHIC)) p |= kPictographic;
    if (has(c, UCHAR_EMOJI_PRESENTATION)) p |= kEmojiPresentation;
    if (has(c, UCHAR_REGIONAL_INDICATOR)) p |= kRegional;
    if (has(c, UCHAR_EMOJI)) p |= kEmoji;
    if (has(c, UCHAR_EMOJI_MODIFIER)) p |= kModifier;
    if (TextMetric::isClosingMark(static_cast<char32_t>(c))) p |= kClosing;
    if (TextMetric::isOpeningMark(static_cast<char32_t>(c))) p |= kOpening;
    if (cluster == U_GCB_OTHER || cluster == U_GCB_CONTROL) p |= kStandsAlone;
    return p;
}

// ICU's property lookups cost more than the rest of laying out: the planes most text uses
// are looked up once a code point.
uint16_t properties(UChar32 c) {
    static std::atomic<uint16_t> known[0x20000];
    if (c < 0 || c >= 0x20000) return lookUp(c < 0 || c > 0x10FFFF ? 0xFFFD : c);
    uint16_t p = known[c].load(std::memory_order_relaxed);
    if (p == 0) {
        p = lookUp(c);
        known[c].store(p, std::memory_order_relaxed);
    }
    return p;
}

bool is(char32_t c, Property property) { return (properties(static_cast<UChar32>(c)) & property) != 0; }

bool isWide(char32_t c) { return is(c, kWide); }

bool standsAlone(UChar32 c) { return c >= 0 && is(static_cast<char32_t>(c), kStandsAlone); }

// Calls each(begin, end) for the extended grapheme clusters of the text, in bytes. Runs of
// code points that stand alone are cut without the iterator.
template <class Each>
void forEachCharacter(std::string_view text, Each each) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    auto codePoint = [&](int32_t at, int32_t& next) {
        UChar32 c = 0;
        next = at;
        U8_NEXT(s, next, length, c);
        return c;
    };
    icu::BreakIterator* it = graphemeBreaks();
    CHandle<UText, &utext_close> ut;
    bool ready = false;
    int32_t i = 0;
    while (i < length) {
        int32_t next = 0;
        const UChar32 c = codePoint(i, next);
        int32_t after = next;
        if (standsAlone(c) && (next == length || standsAlone(codePoint(next, after)))) {
            each(static_cast<uint32_t>(i), static_cast<uint32_t>(next));
            i = next;
            continue;
        }
        // The stretch ends where two code points that stand alone meet: a character ends there.
        int32_t end = next;
        bool previousAlone = standsAlone(c);
        while (end < length) {
            const bool here = standsAlone(codePoint(end, after));
            if (here && previousAlone) break;
            previousAlone = here;
            end = after;
        }
        // The iterator reads the whole text, set once when first needed.
        if (!ready) {
            ready = true;
            UErrorCode status = U_ZERO_ERROR;
            if (it) ut.reset(utext_openUTF8(nullptr, text.data(), length, &status));
            if (ut && U_SUCCESS(status)) it->setText(ut.get(), status);
            if (!ut || U_FAILURE(status)) ut.reset();
        }
        int32_t from = i;
        if (ut) {
            for (int32_t to = it->following(i); to != icu::BreakIterator::DONE && to <= end; to = it->next()) {
                if (to <= from) continue;
                each(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
                from = to;
            }
        }
        if (from < end) each(static_cast<uint32_t>(from), static_cast<uint32_t>(end));
        i = end;
    }
}

// One character with the rule's cell advance in ems.
Glyph character(std::string_view text, uint32_t begin, uint32_t end) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(end);
    auto at = static_cast<int32_t>(begin);
    auto next = [&] {
        UChar32 c = 0;
        U8_NEXT(s, at, length, c);
        return c < 0 ? 0xFFFD : c;
    };
    Glyph k;
    k.begin = begin;
    k.end = end;
    const UChar32 c = next();
    k.first = static_cast<char32_t>(c);
    const uint16_t p = properties(c);
    if ((p & kControl) || isLineBreak(k.first)) {
        k.cell = true;
        return k;
    }
    const bool pictographic = p & kPictographic;
    bool emoji = p & kEmojiPresentation;
    bool plain = false;  // U+FE0E asks for the plain symbol
    bool joined = false; // the last code point was U+200D
    while (at < length) {
        const UChar32 d = next();
        if (joined && pictographic && is(static_cast<char32_t>(d), kPictographic)) emoji = true;
        else if (d == 0xFE0F && (p & kEmoji)) emoji = true;
        else if (d == 0xFE0E) plain = true;
        else if (d == 0x20E3 && isKeycapBase(c)) emoji = true;
        else if (pictographic && is(static_cast<char32_t>(d), kModifier)) emoji = true;
        joined = d == 0x200D;
    }
    k.emoji = (emoji || (p & kRegional)) && !plain;
    k.cell = k.emoji || (p & (kWide | kFormat));
    k.advance = k.emoji ? 1 : (p & kZeroWidth) ? 0 : (p & kWide) ? 1 : 0.5;
    // A mark (not an ignorable such as a variation selector) that begins a character has
    // nothing before it to sit on: it takes a cell of its own.
    const bool mark = (p & kZeroWidth) && !(p & (kFormat | kControl));
    if (mark && !has(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
        k.cell = true;
        k.advance = 0.5;
    }
    return k;
}

// Real advances for the characters off the cell grid: runs of one face and script shaped
// together, a blank on its own so that words repeat as runs.
void measure(TextShaper& shaper, std::string_view text, const Font& font, std::vector<Glyph>& glyphs) {
    // Synthetic bold widens every stroke by this much (the drawing's emboldening).
    const double bolder = font.bold ? font.size / 24 : 0;
    std::vector<uint32_t> ends;
    size_t i = 0;
    while (i < glyphs.size()) {
        Glyph& g = glyphs[i];
        const TextShaper::Face face = g.cell ? TextShaper::Face::None : shaper.faceFor(g.first);
        if (face == TextShaper::Face::None || face == TextShaper::Face::Emoji) {
            g.cell = true;
            g.advance *= font.size;
            ++i;
            continue;
        }
        const bool blank = isSpace(g.first);
        UScriptCode script = USCRIPT_COMMON;
        size_t j = i;
        ends.clear();
        while (j < glyphs.size()) {
            const Glyph& h = glyphs[j];
            if (j > i && (blank || h.cell || isSpace(h.first) || shaper.faceFor(h.first) != face)) break;
            UErrorCode status = U_ZERO_ERROR;
            const UScriptCode sc = h.first < 0x80
                                       ? (u_isalpha(static_cast<UChar32>(h.first)) ? USCRIPT_LATIN : USCRIPT_COMMON)
                                       : uscript_getScript(static_cast<UChar32>(h.first), &status);
            if (sc != USCRIPT_COMMON && sc != USCRIPT_INHERITED) {
                if (script != USCRIPT_COMMON && sc != script) break;
                script = sc;
            }
            ends.push_back(h.end - g.begin);
            ++j;
        }
        // A tab measures as a space.
        const std::string_view run = g.first == '\t' ? std::string_view(" ") : text.substr(g.begin, ends.back());
        if (g.first == '\t') ends.back() = 1;
        const auto& ems = shaper.measure(run, face, ends);
        for (size_t k = i; k < j; ++k) {
            const double em = ems[k - i];
            glyphs[k].advance = em * font.size + (em > 0 ? bolder : 0);
        }
        i = j;
    }
}

// Where each paragraph's clusters end: at each line break and at the end.
std::vector<size_t> paragraphEnds(const std::vector<Glyph>& glyphs) {
    std::vector<size_t> out;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (isLineBreak(glyphs[i].first)) out.push_back(i);
    }
    out.push_back(glyphs.size());
    return out;
}

struct Segment {
    size_t first; // glyph indices [first, last)
    size_t last;
    double width;
    bool space;
};

// The segments of the clusters [from, to), into `out`.
void segments(const std::vector<Glyph>& glyphs, size_t from, size_t to, LineBreakMode mode, std::vector<Segment>& out) {
    out.clear();
    auto wide = [&](size_t k) { return glyphs[k].emoji || isWide(glyphs[k].first); };
    size_t i = from;
    while (i < to) {
        size_t j = i + 1;
        bool space = isSpace(glyphs[i].first);
        if (space) {
            while (j < to && isSpace(glyphs[j].first)) ++j;
        } else if (mode != LineBreakMode::CharWrap && !wide(i)) {
            while (j < to && !isSpace(glyphs[j].first) && !wide(j)) ++j;
        }
        double w = 0;
        for (size_t k = i; k < j; ++k) w += glyphs[k].advance;
        // Punctuation that may not stand at the edge of a line holds on to its neighbour, across
        // any spaces between them.
        const size_t spaces = !out.empty() && out.back().space ? 1 : 0;
        const Segment* before = out.size() > spaces ? &out[out.size() - 1 - spaces] : nullptr;
        const bool joins =
            !space && before && !before->space &&
            ((!glyphs[i].emoji && is(glyphs[i].first, kClosing)) ||
             (!glyphs[before->last - 1].emoji && is(glyphs[before->last - 1].first, kOpening)));
        if (joins) {
            if (spaces) {
                w += out.back().width;
                out.pop_back();
            }
            out.back().last = j;
            out.back().width += w;
        } else {
            out.push_back({i, j, w, space});
        }
        i = j;
    }
}

struct LineBuilder {
    std::string_view text;
    const std::vector<Glyph>& glyphs;
    TextLayout& layout;
    bool hasContent = false;
    size_t first = 0; // glyph index of the line's start
    size_t contentEnd = 0;
    double width = 0;   // up to the last content glyph
    double pending = 0; // spaces after it

    void finish() {
        size_t b = first < glyphs.size() ? glyphs[first].begin : text.size();
        size_t e = contentEnd > first ? glyphs[contentEnd - 1].end : b;
        if (!hasContent) e = b;
        layout.lines.emplace_back(text.substr(b, e - b));
        layout.starts.push_back(b);
        layout.widths.push_back(hasContent ? width : 0);
        hasContent = false;
        width = 0;
        pending = 0;
    }
    void start(size_t at) {
        first = at;
        contentEnd = at;
    }
    void addContent(size_t from, size_t to, double w) {
        if (!hasContent && pending == 0) first = from;
        width += pending + w;
        pending = 0;
        contentEnd = to;
        hasContent = true;
    }
};

} // namespace

double TextMetric::advance(char32_t c, double fontSize) {
    const uint16_t p = properties(static_cast<UChar32>(c));
    if (p & kZeroWidth) return 0;
    return (p & kWide) ? fontSize : fontSize / 2;
}

bool TextMetric::isClosingMark(char32_t c) {
    switch (c) {
    case 0x00B7: // "·" between the parts of a foreign name
    case 0x30FB: // "・"
    case 0x2027: // "‧"
    case 0xFF5E: // "～"
    case 0x301C: // "〜"
        return true;
    default: break;
    }
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK)) {
    case U_LB_CLOSE_PUNCTUATION:
    case U_LB_CLOSE_PARENTHESIS:
    case U_LB_EXCLAMATION:
    case U_LB_INFIX_NUMERIC:
    case U_LB_NONSTARTER:
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
    case U_LB_INSEPARABLE:
    case U_LB_POSTFIX_NUMERIC:         // "％", "‰", "℃"
    case U_LB_BREAK_BOTH: return true; // "—"
    case U_LB_QUOTATION: return u_charType(static_cast<UChar32>(c)) == U_FINAL_PUNCTUATION;
    default: return false;
    }
}

bool TextMetric::isOpeningMark(char32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK)) {
    case U_LB_OPEN_PUNCTUATION: return true;
    case U_LB_QUOTATION: return u_charType(static_cast<UChar32>(c)) == U_INITIAL_PUNCTUATION;
    default: return false;
    }
}

double TextMetric::lineHeight(double fontSize) {
    // Whole tenths first, so 15 gives exactly 18 and not 18.000000000000004.
    double h = std::ceil(fontSize * 12.0 / 10.0 - kEpsilon);
    return std::max(h, 0.0);
}

std::vector<TextMetric::Cluster> TextMetric::characters(std::string_view text) {
    std::vector<Cluster> out;
    out.reserve(text.size()); // at most one a byte: no copying while it grows
    forEachCharacter(text, [&](uint32_t begin, uint32_t end) { out.push_back(character(text, begin, end)); });
    return out;
}

std::vector<TextMetric::Cluster> TextMetric::clusters(std::string_view text, double fontSize) {
    return clusters(text, Font::systemFont(fontSize));
}

namespace {

void clustersInto(std::string_view text, const Font& font, std::vector<Glyph>& out) {
    out.clear();
    forEachCharacter(text, [&](uint32_t begin, uint32_t end) { out.push_back(character(text, begin, end)); });
    TextShaper* shaper = Environment::exists() ? &TextShaper::shared() : nullptr;
    if (!shaper || !shaper->hasFont()) {
        for (auto& c : out) c.advance *= font.size;
        return;
    }
    measure(*shaper, text, font, out);
}

} // namespace

std::vector<TextMetric::Cluster> TextMetric::clusters(std::string_view text, const Font& font) {
    std::vector<Cluster> out;
    out.reserve(text.size());
    clustersInto(text, font, out);
    return out;
}

double TextMetric::width(std::string_view text, const Font& font) {
    double w = 0;
    for (const auto& g : clusters(text, font)) w += g.advance;
    return w;
}

size_t TextMetric::offsetAt(std::string_view text, const Font& font, double x) {
    double left = 0;
    for (const auto& c : clusters(text, font)) {
        if (isLineBreak(c.first) || x < left + c.advance / 2) return c.begin;
        left += c.advance;
    }
    return text.size();
}

Size TextMetric::size(std::string_view text, const Font& font) {
    if (text.empty()) return {};
    return {width(text, font), lineHeight(font.size)};
}

TextLayout TextMetric::layout(std::string_view text, const Font& font, double maxWidth, int maxLines,
                              LineBreakMode mode) {
    TextLayout result;
    if (text.empty()) return result;
    // No usable width means no wrapping at all.
    const double limit = maxWidth > 0 ? maxWidth : INFINITY;
    // Long texts would take fresh pages from the system for these on every layout.
    thread_local std::vector<Glyph> glyphs;
    thread_local std::vector<Segment> segs;
    clustersInto(text, font, glyphs);
    size_t from = 0;
    for (size_t to : paragraphEnds(glyphs)) {
        LineBuilder line{text, glyphs, result};
        line.start(from);
        segments(glyphs, from, to, mode, segs);
        from = to + 1;
        for (const auto& seg : segs) {
            if (seg.space) {
                if (!line.hasContent && line.pending == 0) line.first = seg.first;
                line.pending += seg.width;
                continue;
            }
            if (line.hasContent && line.width + line.pending + seg.width > limit + kEpsilon) {
                line.finish();
                line.start(seg.first);
            }
            if (line.width + line.pending + seg.width <= limit + kEpsilon) {
                line.addContent(seg.first, seg.last, seg.width);
                continue;
            }
            // A word wider than the whole width: break it between characters, after the last
            // separator of an address on the line when there is one, so that an address goes on
            // whole at a path step and never leaves a letter or two alone on the next line.
            size_t piece = seg.first; // where the word's part on this line begins
            for (size_t k = seg.first; k < seg.last; ++k) {
                double a = glyphs[k].advance;
                if (line.hasContent && line.width + line.pending + a > limit + kEpsilon) {
                    size_t cut = k;
                    for (size_t d = k; d > piece + 1; --d) {
                        if (isAddressSeparator(glyphs[d - 1].first)) {
                            cut = d;
                            break;
                        }
                    }
                    double carried = 0;
                    for (size_t m = cut; m < k; ++m) carried += glyphs[m].advance;
                    line.width -= carried;
                    line.contentEnd = cut;
                    line.finish();
                    line.start(cut);
                    piece = cut;
                    if (cut < k) line.addContent(cut, k, carried);
                    if (line.hasContent && line.width + a > limit + kEpsilon) {
                        line.finish();
                        line.start(k);
                        piece = k;
                    }
                }
                line.addContent(k, k + 1, a);
            }
        }
        line.finish();
    }
    if (maxLines > 0 && result.lines.size() > static_cast<size_t>(maxLines)) {
        result.lines.resize(static_cast<size_t>(maxLines));
        result.widths.resize(static_cast<size_t>(maxLines));
        result.starts.resize(static_cast<size_t>(maxLines));
    }
    // Kept for the next text, unless this one was unusually long.
    constexpr size_t kKept = 1 << 16;
    if (glyphs.capacity() > kKept) glyphs = {};
    if (segs.capacity() > kKept) segs = {};
    double widest = 0;
    for (double w : result.widths) widest = std::max(widest, w);
    result.size = {std::min(widest, limit), static_cast<double>(result.lines.size()) * lineHeight(font.size)};
    return result;
}

Size TextMetric::size(std::string_view text, const Font& font, Size constrained, LineBreakMode mode) {
    int maxLines = 0;
    double lh = lineHeight(font.size);
    if (constrained.height > 0 && lh > 0) {
        // A height taller than any text can fill ("no limit") would overflow the cast.
        const double lines = std::floor(constrained.height / lh + kEpsilon);
        maxLines = lines >= static_cast<double>(INT32_MAX) ? 0 : std::max(1, static_cast<int>(lines));
    }
    return layout(text, font, constrained.width, maxLines, mode).size;
}

} // namespace pf
