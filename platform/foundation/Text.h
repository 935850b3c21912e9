#pragma once
// Text helpers. Texts are UTF-8; lengths and positions counted "in characters" are UTF-16
// code units. Cuts never split a code point: a cut inside a surrogate pair moves to the
// pair's start. Invalid UTF-8 input reads as U+FFFD per bad byte.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

bool isValidUTF8(std::string_view s);
std::u16string toUTF16(std::string_view s);
std::string fromUTF16(std::u16string_view s);
// Appends one code point in UTF-8; a surrogate or a value past U+10FFFF is written as U+FFFD.
void appendUTF8(std::string& out, char32_t cp);
// ASCII letters in lower case, every other byte as it is (whatever the C locale).
std::string asciiLower(std::string_view s);
char asciiLower(char c);
// Equal but for the case of ASCII letters: header and attribute names, schemes, keywords.
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b);

size_t utf16Length(std::string_view s);
// The text from UTF-16 position start, at most len units (clamped to the text).
std::string utf16Substring(std::string_view s, size_t start, size_t len);
// The first n units (substringToIndex); the text from unit n on (substringFromIndex).
std::string utf16Prefix(std::string_view s, size_t n);
std::string utf16From(std::string_view s, size_t start);
// The text split into user-perceived characters (composed character sequences), in UTF-16.
std::vector<std::u16string> composedCharacterSequences(std::string_view s);

// Whether the text holds a control character (C0, DEL or C1), which no name shows.
bool hasControlCharacter(std::string_view s);

// Trimming: blanks and tabs (Unicode spaces); or blanks, tabs and line breaks.
std::string trimWhitespace(std::string_view s);
std::string trimWhitespaceAndNewlines(std::string_view s);

// Non-lossy ASCII: ASCII stays (a backslash is written "\\"), other characters as "\uxxxx"
// (lower-case hex, surrogate pairs beyond U+FFFF).
std::string nonLossyASCIIEncode(std::string_view s);
// The inverse; nullopt on an invalid escape, a lone surrogate or non-ASCII input.
[[nodiscard]] std::optional<std::string> nonLossyASCIIDecode(std::string_view s);

// Escapes a whole URL: blanks, non-ASCII (as UTF-8), "%", "\", quote, <, >, ^, `, {, |, }
// and control characters; keeps / ? & = : # + @ ; , $ and the rest of RFC 3986.
std::string escapeURL(std::string_view url);
// Escapes a query value or path part: everything but A-Z a-z 0-9 - . _ ~.
std::string escapeComponent(std::string_view text);
// An address's scheme ("http"), lower case; empty when it has none or it is malformed
// (RFC 3986: a letter, then letters, digits, "+", "-", ".").
std::string urlScheme(std::string_view url);
// Decodes %XX escapes ("+" stays); nullopt on a bad escape or when the result is not UTF-8.
[[nodiscard]] std::optional<std::string> percentDecode(std::string_view text);

// Length in bytes of the text in GB 18030.
size_t gb18030Length(std::string_view s);

} // namespace pf
