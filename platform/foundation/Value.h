#pragma once
// Values from replies, user info and stored settings. Readers are tolerant: any shape of
// JSON gives empty values, never a throw.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

using Value = nlohmann::json;

// The member under key, or a shared null value when v is no object or lacks it.
// The one null that readers hand back by reference for a missing member or element.
const Value& nullJSONValue();
const Value& member(const Value& v, std::string_view key);
// The element at index, or a shared null value.
const Value& element(const Value& v, size_t index);
// Number of elements of an array (0 for anything else).
size_t count(const Value& v);
bool isArray(const Value& v);
bool isObject(const Value& v);
// Present and not null.
bool has(const Value& v, std::string_view key);

// A text reads as itself, a number as its decimal text, a boolean as "1"/"0";
// null, arrays and objects as absent.
std::optional<std::string> optText(const Value& v);
std::string text(const Value& v, std::string_view fallback = "");
std::string text(const Value& v, std::string_view key, std::string_view fallback);
inline std::string textAt(const Value& v, std::string_view key) { return text(member(v, key)); }

// An integer reads numbers (truncated) and the leading digits of a text ("12ab" is 12),
// like the platform's "integer value"; anything else is the fallback.
int64_t integer(const Value& v, int64_t fallback = 0);
inline int64_t integerAt(const Value& v, std::string_view key, int64_t fallback = 0) {
    return integer(member(v, key), fallback);
}
double number(const Value& v, double fallback = 0);
inline double numberAt(const Value& v, std::string_view key, double fallback = 0) {
    return number(member(v, key), fallback);
}
// true/false, non-zero numbers, and texts "YES"/"true"/"1" (any case, leading digits non-zero).
bool boolean(const Value& v, bool fallback = false);
inline bool booleanAt(const Value& v, std::string_view key, bool fallback = false) {
    return boolean(member(v, key), fallback);
}

// Deepest nesting of arrays and objects that JSON text may have: copying, dumping and
// comparing a Value recurse, so a deeper one would overflow the stack.
constexpr int kMaxJSONDepth = 512;
// True when the text nests arrays and objects deeper than kMaxJSONDepth.
bool nestsTooDeep(std::string_view text);
// JSON text to Value: nullopt on invalid text, invalid UTF-8 or nesting deeper than
// kMaxJSONDepth. Never throws.
[[nodiscard]] std::optional<Value> parseJSON(std::string_view text);
// Value to compact JSON text; invalid UTF-8 inside is replaced, never thrown.
std::string toJSON(const Value& v);
// The start of toJSON(v), at least `limit` bytes of it when it is that long, built without
// dumping the rest: a reply of any size costs about the same.
std::string toJSONPrefix(const Value& v, size_t limit);

} // namespace pf
