#include "platform/foundation/KeyedArchiver.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Text.h"

#include <cmath>
#include <limits>

namespace pf {

// An archive is a JSON object {"$archiver": "pf.KeyedArchiver", "$version": 1, "$top": {...}}
// whose entries are one-member objects naming their kind: {"b": true}, {"i": 64-bit integer},
// {"d": double, or "nan"/"inf"/"-inf"}, {"s": UTF-8 text}, {"x": base64 of other bytes},
// {"v": value}.
namespace {
constexpr const char* kArchiver = "pf.KeyedArchiver";
}

void KeyedArchiver::encodeBool(const std::string& key, bool value) { m_entries[key] = Value{{"b", value}}; }

void KeyedArchiver::encodeInt64(const std::string& key, int64_t value) { m_entries[key] = Value{{"i", value}}; }

void KeyedArchiver::encodeDouble(const std::string& key, double value) {
    if (std::isnan(value)) {
        m_entries[key] = Value{{"d", "nan"}};
    } else if (std::isinf(value)) {
        m_entries[key] = Value{{"d", value > 0 ? "inf" : "-inf"}};
    } else {
        m_entries[key] = Value{{"d", value}};
    }
}

void KeyedArchiver::encodeString(const std::string& key, std::string_view value) {
    if (isValidUTF8(value)) {
        m_entries[key] = Value{{"s", std::string(value)}};
    } else {
        m_entries[key] = Value{{"x", base64Encode(value)}};
    }
}

void KeyedArchiver::encodeValue(const std::string& key, const Value& value) { m_entries[key] = Value{{"v", value}}; }

std::string KeyedArchiver::data() const {
    Value archive{{"$archiver", kArchiver}, {"$version", 1}, {"$top", m_entries}};
    return toJSON(archive);
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromData(std::string_view bytes) {
    auto parsed = parseJSON(bytes);
    if (!parsed || textAt(*parsed, "$archiver") != kArchiver) return std::nullopt;
    const Value& top = member(*parsed, "$top");
    if (!top.is_object()) return std::nullopt;
    KeyedUnarchiver u;
    u.m_entries = top;
    return u;
}

const Value* KeyedUnarchiver::entry(const std::string& key, const char* kind) const {
    const Value& e = member(m_entries, key);
    if (!e.is_object()) return nullptr;
    auto it = e.find(kind);
    return it == e.end() ? nullptr : &*it;
}

bool KeyedUnarchiver::containsKey(const std::string& key) const { return member(m_entries, key).is_object(); }

bool KeyedUnarchiver::decodeBool(const std::string& key) const {
    const Value* v = entry(key, "b");
    return v && v->is_boolean() && v->get<bool>();
}

int64_t KeyedUnarchiver::decodeInt64(const std::string& key) const {
    const Value* v = entry(key, "i");
    return v ? integer(*v) : 0;
}

double KeyedUnarchiver::decodeDouble(const std::string& key) const {
    const Value* v = entry(key, "d");
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    std::string s = text(*v);
    if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<double>::infinity();
    if (s == "-inf") return -std::numeric_limits<double>::infinity();
    return 0;
}

std::string KeyedUnarchiver::decodeString(const std::string& key) const {
    if (const Value* v = entry(key, "s"); v && v->is_string()) return v->get<std::string>();
    if (const Value* v = entry(key, "x"); v && v->is_string()) {
        return base64Decode(v->get_ref<const std::string&>()).value_or("");
    }
    return {};
}

Value KeyedUnarchiver::decodeValue(const std::string& key) const {
    const Value* v = entry(key, "v");
    return v ? *v : Value();
}

} // namespace pf
