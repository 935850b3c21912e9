#pragma once
// Digests and encodings (OpenSSL).
#include <optional>
#include <string>
#include <string_view>

namespace pf {

// 32 lower-case hex digits.
std::string md5Hex(std::string_view bytes);
// Raw HMAC-SHA1 bytes (object-storage signing).
std::string hmacSHA1(std::string_view key, std::string_view message);
std::string base64Encode(std::string_view bytes);
// Nullopt when the text is not base64 (blanks and line breaks are skipped).
std::optional<std::string> base64Decode(std::string_view text);

} // namespace pf
