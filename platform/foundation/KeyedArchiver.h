#pragma once
// Keyed archives: values encoded by key into bytes, and decoded back. 64-bit integers are
// exact; any bytes given to the unarchiver decode without a crash (they are no archive).
#include "platform/foundation/Value.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class KeyedArchiver {
public:
    void encodeBool(const std::string& key, bool value);
    void encodeInt64(const std::string& key, int64_t value);
    void encodeDouble(const std::string& key, double value);
    void encodeString(const std::string& key, std::string_view value); // any bytes
    void encodeValue(const std::string& key, const Value& value);

    // The archive's bytes.
    std::string data() const;

private:
    Value m_entries = Value::object();
};

class KeyedUnarchiver {
public:
    // Nullopt when the bytes are no archive of ours.
    [[nodiscard]] static std::optional<KeyedUnarchiver> fromData(std::string_view bytes);

    bool containsKey(const std::string& key) const;
    // Absent keys or other kinds decode as false, 0, 0.0, "" and null.
    bool decodeBool(const std::string& key) const;
    int64_t decodeInt64(const std::string& key) const;
    double decodeDouble(const std::string& key) const;
    std::string decodeString(const std::string& key) const;
    Value decodeValue(const std::string& key) const;

private:
    KeyedUnarchiver() = default;
    const Value* entry(const std::string& key, const char* kind) const;
    Value m_entries = Value::object();
};

} // namespace pf
