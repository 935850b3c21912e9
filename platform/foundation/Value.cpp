/*
 * Tolerant readers over nlohmann::json values. Lookups fall back to one shared null. Conversions
 * to text, integer, double or boolean accept numbers, booleans and strings alike and otherwise
 * return the caller's fallback. Parsing first scans the raw text for nesting beyond kMaxJSONDepth,
 * then hands it to the library with exceptions off, and dumping replaces invalid UTF-8.
 * toJSONPrefix walks the value recursively and stops adding items once the output reaches the
 * limit, so a large value is not dumped whole.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace pf {

const Value& nullJSONValue() {
    // Function-local static: built once on first use and alive for the rest of the program, so the
    // references handed out by member and element stay valid.
    static const Value null;
    return null;
}

const Value& member(const Value& v, std::string_view key) {
    if (!v.is_object()) return nullJSONValue();
    auto it = v.find(key);
    return it == v.end() ? nullJSONValue() : *it;
}

const Value& element(const Value& v, size_t index) {
    // Checked here because const operator[] does no bounds check; a non-array or an index past the
    // end gives the shared null.
    if (!v.is_array() || index >= v.size()) return nullJSONValue();
    return v[index];
}

size_t count(const Value& v) { return v.is_array() ? v.size() : 0; }
bool isArray(const Value& v) { return v.is_array(); }
bool isObject(const Value& v) { return v.is_object(); }
// A member set to JSON null counts as absent, the same as a missing one.
bool has(const Value& v, std::string_view key) { return !member(v, key).is_null(); }

std::optional<std::string> optText(const Value& v) {
    if (v.is_string()) return v.get_ref<const std::string&>();
    if (v.is_number_integer()) {
        // Unsigned values are read as uint64_t so that values above INT64_MAX print as they are,
        // not as negative numbers.
        return v.is_number_unsigned() ? std::to_string(v.get<uint64_t>()) : std::to_string(v.get<int64_t>());
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Whole floats under 1e15 in magnitude print as integers: 3.0 gives "3" and -42.0 gives
        // "-42", while 2.5 or 1e20 fall through to dump().
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
            return std::to_string(static_cast<int64_t>(d));
        }
        return v.dump();
    }
    // Flags become "1"/"0", which integer and boolean read back the same way.
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    return std::nullopt;
}

std::string text(const Value& v, std::string_view fallback) {
    auto t = optText(v);
    return t ? *t : std::string(fallback);
}

std::string text(const Value& v, std::string_view key, std::string_view fallback) {
    return text(member(v, key), fallback);
}

namespace {
// Skips leading blanks, takes one optional sign and the digits after it, and stops at the first
// non-digit: "  -12ab" gives -12. Without a digit after the sign it returns the fallback; too many
// digits saturate.
int64_t leadingInteger(const std::string& s, int64_t fallback) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return fallback == 0 ? 0 : fallback;
    int64_t value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        int digit = s[i] - '0';
        // Tested before multiplying: with value 922337203685477580 and digit 8, the bound
        // (INT64_MAX-8)/10 is 922337203685477579, so the value saturates instead of overflowing.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) {
            return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// NaN becomes 0. 9.2e18 lies just under INT64_MAX (about 9.223e18), so larger values and
// infinities saturate before the cast ever sees an out-of-range double.
int64_t clampDouble(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}
} // namespace

int64_t integer(const Value& v, int64_t fallback) {
    // Tested before is_number_integer, which is also true for unsigned values; values above
    // INT64_MAX saturate rather than wrap negative.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                              : static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) return clampDouble(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // A text without leading digits gives 0, not the caller's fallback: "abc" is 0.
    if (v.is_string()) return leadingInteger(v.get_ref<const std::string&>(), 0);
    return fallback;
}

double number(const Value& v, double fallback) {
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        // strtod reads as much as it can, so "1.5kg" gives 1.5; a text with nothing readable gives
        // 0, not the fallback.
        return end == s.c_str() ? 0 : d;
    }
    return fallback;
}

bool boolean(const Value& v, bool fallback) {
    if (v.is_boolean()) return v.get<bool>();
    // Any non-zero number, 0.5 included, is true.
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        size_t i = 0;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        // An empty or all-blank text is false whatever the fallback.
        if (i >= s.size()) return false;
        const char c = asciiLower(s[i]);
        // Only the first non-blank character decides "yes"/"true" (any case). Anything else falls
        // to the digit test, so "2" is true while "no" and "0x1" are false.
        if (c == 'y' || c == 't') return true;
        return leadingInteger(s, 0) != 0;
    }
    return fallback;
}

// One pass counting brackets outside string literals. It only has to catch deep nesting, so stray
// closers or invalid text are left for the parser to reject.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the character after a backslash, so an escaped quote does not end the
            // string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJSONDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::optional<Value> parseJSON(std::string_view textIn) {
    if (nestsTooDeep(textIn)) return std::nullopt;
    // With allow_exceptions false, bad input yields a discarded value instead of a throw; nullptr
    // means no parse callback.
    Value v = Value::parse(textIn.begin(), textIn.end(), nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

// Indent -1 gives compact output, ensure_ascii false keeps UTF-8 bytes as they are, and replace
// puts U+FFFD in place of invalid bytes instead of throwing.
std::string toJSON(const Value& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

namespace {

// The limit is checked only before each member or element, so the output may run somewhat past it.
// Once it is hit, every enclosing loop returns at its next check, leaving all open brackets
// unclosed.
void appendJSONPrefix(const Value& v, size_t limit, std::string& out) {
    if (v.is_object() || v.is_array()) {
        const bool object = v.is_object();
        out += object ? '{' : '[';
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (out.size() >= limit) return;
            if (it != v.begin()) out += ',';
            if (object) {
                out += toJSON(Value(it.key()));
                out += ':';
            }
            appendJSONPrefix(*it, limit, out);
        }
        out += object ? '}' : ']';
    } else if (v.is_string() && v.get_ref<const std::string&>().size() > limit - std::min(limit, out.size())) {
        // Only the part of a long text that can still show; the cut may split a character,
        // which the dump replaces.
        const auto& text = v.get_ref<const std::string&>();
        // The +1 keeps one byte more than the room left, so the output passes the limit: with
        // limit 10, 4 bytes written and a 50-byte text, 7 bytes are kept, 9 once quoted.
        out += toJSON(Value(text.substr(0, limit - std::min(limit, out.size()) + 1)));
    } else {
        out += toJSON(v);
    }
}

} // namespace

std::string toJSONPrefix(const Value& v, size_t limit) {
    std::string out;
    appendJSONPrefix(v, limit, out);
    return out;
}

} // namespace pf
