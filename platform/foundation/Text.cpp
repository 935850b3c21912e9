/*
 * Converts and inspects UTF-8 text through one strict decoder, nextCodePoint. codePoints,
 * isValidUTF8, toUTF16 and utf16Length all step with it, so each reads a bad byte as one U+FFFD in
 * the same way. UTF-16 positions are served by converting the whole text with toUTF16, cutting
 * with snapToCodePoint and converting back with fromUTF16. appendUTF8 is the single encoder back
 * to UTF-8. ICU supplies character types, grapheme breaks and the GB 18030 converter, each ICU
 * object held in a CHandle with its close function. The URL and non-lossy escapers keep no shared
 * state.
 */
#include "platform/foundation/Text.h"

#include "platform/foundation/CHandle.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace pf {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i]; advances i. Bad bytes (overlong forms, surrogates, values
// beyond U+10FFFF, cut sequences) give U+FFFD one byte at a time and report false.
bool nextCodePoint(std::string_view s, size_t& i, char32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    }
    size_t extra;
    char32_t min;
    // A lead of 110xxxxx starts a 2-byte form, 1110xxxx a 3-byte and 11110xxx a 4-byte one; min is
    // the smallest value each length may carry, so C0 80 (a 2-byte zero) decodes to 0 < 0x80 and
    // is rejected as overlong.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        // A lone continuation byte (10xxxxxx) or a byte F8–FF cannot begin a sequence.
        cp = kReplacement;
        ++i;
        return false;
    }
    // Bytes i+1..i+extra must all exist; a sequence cut by the end gives U+FFFD for its lead, and
    // each byte after it then fails on its own as a stray continuation.
    if (i + extra >= s.size()) {
        cp = kReplacement;
        ++i;
        return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        // Only the lead is consumed on a bad continuation, so a valid character right after a
        // broken sequence still decodes.
        if ((cc & 0xC0) != 0x80) {
            cp = kReplacement;
            ++i;
            return false;
        }
        // Example: é is C3 A9; cp starts as 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF (such as from F4 90 80 80) and encoded
    // surrogates D800–DFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    // Code points never outnumber bytes, so the reservation is an upper bound.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        // The valid flag is ignored: bad bytes stay in the sequence as U+FFFD.
        nextCodePoint(s, i, cp);
        out.push_back(cp);
    }
    return out;
}

// Moves a cut inside a surrogate pair to the pair's start.
size_t snapToCodePoint(const std::u16string& u, size_t at) {
    // A pair is split only when a lead sits just before at and a trail at it; at 0 or at the end
    // nothing can be split. Example: "a😀b" is a, D83D, DE00, b in UTF-16, and a cut at 2 moves to
    // 1.
    if (at > 0 && at < u.size() && U16_IS_LEAD(u[at - 1]) && U16_IS_TRAIL(u[at])) return at - 1;
    return at;
}

// LF, VT, FF, CR, NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR.
bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Tab plus general category Zs, which covers U+0020 and no-break space U+00A0; line breaks are not
// Zs, so trimmed adds them only when asked.
bool isBlank(char32_t c) { return c == 0x09 || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

std::string trimmed(std::string_view s, bool newlines) {
    // Decoding first lets multi-byte spaces match, and the kept middle is re-encoded, so invalid
    // bytes inside it come back as U+FFFD.
    auto cps = codePoints(s);
    size_t begin = 0;
    size_t end = cps.size();
    auto strip = [&](char32_t c) { return isBlank(c) || (newlines && isNewline(c)); };
    while (begin < end && strip(cps[begin])) ++begin;
    while (end > begin && strip(cps[end - 1])) --end;
    std::string out;
    for (size_t k = begin; k < end; ++k) appendUTF8(out, cps[k]);
    return out;
}

// -1 marks a non-hex digit; callers test the sign.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The RFC 3986 unreserved set, which is never escaped.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

void appendEscaped(std::string& out, unsigned char c) {
    static const char* hex = "0123456789ABCDEF";
    out += '%';
    // Upper-case hex digits: 0x20 gives "%20", 0xE9 gives "%E9".
    out += hex[c >> 4];
    out += hex[c & 15];
}

} // namespace

void appendUTF8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    // Example: U+20AC gives E2 82 AC (0xE0 | 0x2, 0x80 | 0x02, 0x80 | 0x2C).
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string urlScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return asciiLower(url.substr(0, colon));
}

// Byte arithmetic, so the result does not depend on the C locale.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = asciiLower(c);
    return out;
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
    // Bytes are compared one by one, so non-ASCII bytes must match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

bool isValidUTF8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        // Stops at the first bad byte.
        if (!nextCodePoint(s, i, cp)) return false;
    }
    return true;
}

std::u16string toUTF16(std::string_view s) {
    std::u16string out;
    // UTF-16 units never outnumber UTF-8 bytes; since bad bytes and encoded surrogates decode to
    // U+FFFD, the output never holds a lone surrogate.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        nextCodePoint(s, i, cp);
        // Example: U+1F600 becomes D83D DE00.
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(U16_LEAD(cp));
            out += static_cast<char16_t>(U16_TRAIL(cp));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUTF16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // A lead followed by a trail joins into one code point; a lone lead or trail becomes
        // U+FFFD.
        if (U16_IS_LEAD(c) && i + 1 < s.size() && U16_IS_TRAIL(s[i + 1])) {
            appendUTF8(out, U16_GET_SUPPLEMENTARY(c, s[i + 1]));
            ++i;
        } else if (U16_IS_SURROGATE(c)) {
            appendUTF8(out, kReplacement);
        } else {
            appendUTF8(out, c);
        }
    }
    return out;
}

size_t utf16Length(std::string_view s) {
    size_t units = 0;
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        nextCodePoint(s, i, cp);
        // Counts as toUTF16(s).size() would, without building the string.
        units += cp >= 0x10000 ? 2 : 1;
    }
    return units;
}

std::string utf16Substring(std::string_view s, size_t start, size_t len) {
    // Works on a whole UTF-16 copy, so each call costs time linear in the text.
    std::u16string u = toUTF16(s);
    size_t from = snapToCodePoint(u, std::min(start, u.size()));
    // A len beyond what remains after start, including npos from utf16From, runs to the end;
    // comparing by subtraction keeps start + len from overflowing.
    size_t to = snapToCodePoint(u, len > u.size() - std::min(start, u.size()) ? u.size() : start + len);
    // Keeps to - from from wrapping around.
    if (to < from) to = from;
    return fromUTF16(std::u16string_view(u).substr(from, to - from));
}

std::string utf16Prefix(std::string_view s, size_t n) { return utf16Substring(s, 0, n); }

std::string utf16From(std::string_view s, size_t start) { return utf16Substring(s, start, std::string::npos); }

std::vector<std::u16string> composedCharacterSequences(std::string_view s) {
    std::vector<std::u16string> out;
    std::u16string u = toUTF16(s);
    // Empty text returns before any ICU iterator is opened.
    if (u.empty()) return out;
    UErrorCode status = U_ZERO_ERROR;
    CHandle<UBreakIterator, &ubrk_close> it(ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(u.data()),
                                                      static_cast<int32_t>(u.size()), &status));
    // Fallback when ICU cannot open a character break iterator for the root locale ("").
    if (U_FAILURE(status) || !it) {
        // Without break rules, code points are the best we can do.
        for (size_t i = 0; i < u.size();) {
            size_t n = (U16_IS_LEAD(u[i]) && i + 1 < u.size() && U16_IS_TRAIL(u[i + 1])) ? 2 : 1;
            out.push_back(u.substr(i, n));
            i += n;
        }
        return out;
    }
    int32_t start = ubrk_first(it.get());
    // Each element runs between consecutive grapheme boundaries, so "e" followed by U+0301 stays
    // one element.
    for (int32_t end = ubrk_next(it.get()); end != UBRK_DONE; start = end, end = ubrk_next(it.get())) {
        out.push_back(u.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
    }
    return out;
}

bool hasControlCharacter(std::string_view s) {
    for (char32_t cp : codePoints(s))
        if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) return true;
    return false;
}

std::string trimWhitespace(std::string_view s) { return trimmed(s, false); }

std::string trimWhitespaceAndNewlines(std::string_view s) { return trimmed(s, true); }

std::string nonLossyASCIIEncode(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    auto unit = [&](char32_t u) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 15];
    };
    for (char32_t cp : codePoints(s)) {
        if (cp == '\\') {
            out += "\\\\";
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp >= 0x10000) {
            unit(U16_LEAD(cp));
            unit(U16_TRAIL(cp));
        } else {
            unit(cp);
        }
    }
    return out;
}

std::optional<std::string> nonLossyASCIIDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // Holds a lead surrogate waiting for its trail; 0 means none, since no lead is 0. Any literal
    // character or "\\" before the trail fails.
    char32_t pendingLead = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) return std::nullopt;
        if (c != '\\') {
            if (pendingLead) return std::nullopt;
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return std::nullopt;
        if (s[i + 1] == '\\') {
            if (pendingLead) return std::nullopt;
            out += '\\';
            i += 2;
            continue;
        }
        if (s[i + 1] != 'u' || i + 6 > s.size()) return std::nullopt;
        char32_t u = 0;
        for (size_t k = i + 2; k < i + 6; ++k) {
            int v = hexValue(s[k]);
            if (v < 0) return std::nullopt;
            u = (u << 4) | static_cast<char32_t>(v);
        }
        i += 6;
        if (pendingLead) {
            if (!U16_IS_TRAIL(u)) return std::nullopt;
            appendUTF8(out, U16_GET_SUPPLEMENTARY(pendingLead, u));
            pendingLead = 0;
        } else if (U16_IS_LEAD(u)) {
            pendingLead = u;
        } else if (U16_IS_TRAIL(u)) {
            return std::nullopt;
        } else {
            appendUTF8(out, u);
        }
    }
    // Text ending after a lead surrogate fails.
    if (pendingLead) return std::nullopt;
    return out;
}

std::string escapeURL(std::string_view url) {
    // The RFC 3986 reserved characters; "%" is not among them, so an already escaped "%20" becomes
    // "%2520".
    static const std::string_view kept = "!#$&'()*+,/:;=?@[]";
    std::string out;
    out.reserve(url.size());
    // Works byte by byte, so "é" is written as its UTF-8 bytes, "%C3%A9".
    for (char ch : url) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || kept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

// Example: "a b/c" gives "a%20b%2Fc".
std::string escapeComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two more characters: "%41" at i = 0 reads indexes 1 and 2 of a 3-byte
        // text, and a trailing "%4" fails.
        if (i + 2 >= text.size()) return std::nullopt;
        int hi = hexValue(text[i + 1]);
        int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // One escape may be part of a multi-byte character ("%C3%A9" is é), so UTF-8 validity is
        // checked only on the whole result.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    if (!isValidUTF8(out)) return std::nullopt;
    return out;
}

// Preflights the ICU conversion with no buffer: ICU returns the needed length with
// U_BUFFER_OVERFLOW_ERROR, which is the expected status here. When the converter cannot be opened
// or the conversion fails, the UTF-8 byte count is returned instead.
size_t gb18030Length(std::string_view s) {
    std::u16string u = toUTF16(s);
    if (u.empty()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    CHandle<UConverter, &ucnv_close> conv(ucnv_open("GB18030", &status));
    if (U_FAILURE(status) || !conv) return s.size();
    status = U_ZERO_ERROR;
    int32_t length = ucnv_fromUChars(conv.get(), nullptr, 0, reinterpret_cast<const UChar*>(u.data()),
                                     static_cast<int32_t>(u.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return s.size();
    return static_cast<size_t>(length);
}

} // namespace pf
