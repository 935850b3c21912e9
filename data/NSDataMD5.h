#pragma once
// The MD5 text of bytes (the platform byte buffer's "MD5" category).
#include <string>
#include <string_view>

class NSDataMD5 {
public:
    // 32 lower-case hex digits.
    static std::string md5(std::string_view bytes);
};
