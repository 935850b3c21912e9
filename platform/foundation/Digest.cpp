/*
 * Computes MD5 as lower-case hex and raw HMAC-SHA1 through OpenSSL, and encodes and decodes base64
 * with the standard alphabet and '=' padding. The digest functions return an empty string when
 * OpenSSL reports failure; the decoder returns nullopt on any character outside the alphabet,
 * blanks and padding.
 */
#include "platform/foundation/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace pf {

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // On success length is the digest size, 16 bytes for MD5, so the output has 32 characters.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string hmacSHA1(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length)) {
        return {};
    }
    // The digest is binary and may hold zero bytes, so it is copied with its explicit length.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string base64Encode(std::string_view bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Each whole 3-byte group becomes 4 symbols of 6 bits; the condition stops before a tail of 1
    // or 2 bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // A short tail is padded to 4 symbols: 4 input bytes give 4 symbols, then 2 symbols and "==",
    // 8 characters in all; 5 bytes end in 3 symbols and one '='.
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    size_t padding = 0;
    size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        int value;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        else if (c >= '0' && c <= '9') value = c - '0' + 52;
        else if (c == '+') value = 62;
        else if (c == '/') value = 63;
        else if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        } else {
            return std::nullopt;
        }
        if (padding > 0) return std::nullopt; // data after padding
        ++symbols;
        // Each time 8 bits are pending, a byte is taken from the top of them, so 4 symbols (24
        // bits) give 3 bytes; the buffer may wrap, but only its low bits are read.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    // Padding counts among the symbols, so a tail left unpadded, such as 3 symbols, fails here;
    // empty input gives an empty string.
    if (symbols % 4 != 0 || padding > 2) return std::nullopt;
    return out;
}

} // namespace pf
