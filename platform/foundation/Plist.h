#pragma once
// Property-list files (libplist) to and from Value. Reads XML and binary lists; writes XML,
// atomically and privately. Dates read as seconds since 1970 (a number); data reads as its
// base64 text. Integers, reals, booleans, texts, arrays and dictionaries map one to one; a
// JSON null is written as an empty text.
#include "platform/foundation/Value.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class Plist {
public:
    [[nodiscard]] static std::optional<Value> readFile(const std::string& path);
    [[nodiscard]] static bool writeFile(const std::string& path, const Value& value);
    [[nodiscard]] static std::optional<Value> parse(std::string_view bytes);
    [[nodiscard]] static std::string toXML(const Value& value);
};

} // namespace pf
