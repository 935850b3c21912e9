#include "platform/foundation/Plist.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace pf {

namespace {

// Seconds from 1970 to the property lists' epoch, 2001-01-01.
constexpr double kReferenceDate = 978307200.0;
constexpr int kMaxDepth = 256;

using PlistPtr = std::unique_ptr<void, decltype(&plist_free)>;

Value toValue(plist_t node, int depth) {
    if (!node || depth > kMaxDepth) return Value();
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        // Stored as 64 bits; negative integers come back as their two's complement.
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return std::isfinite(d) ? Value(d) : Value();
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* s = nullptr;
        if (plist_get_node_type(node) == PLIST_STRING) plist_get_string_val(node, &s);
        else plist_get_key_val(node, &s);
        Value v = s ? Value(std::string(s)) : Value("");
        if (s) std::free(s);
        return v;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return Value(kReferenceDate + sec + usec / 1e6);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return Value(base64Encode(std::string_view(bytes ? bytes : "", bytes ? length : 0)));
    }
    case PLIST_ARRAY: {
        Value array = Value::array();
        uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) array.push_back(toValue(plist_array_get_item(node, i), depth + 1));
        return array;
    }
    case PLIST_DICT: {
        Value object = Value::object();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        if (!it) return object;
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item) {
                if (key) std::free(key);
                break;
            }
            if (key) {
                object[std::string(key)] = toValue(item, depth + 1);
                std::free(key);
            }
        }
        std::free(it);
        return object;
    }
    default:
        return Value();
    }
}

plist_t fromValue(const Value& v, int depth) {
    if (depth > kMaxDepth) return plist_new_string("");
    switch (v.type()) {
    case Value::value_t::boolean:
        return plist_new_bool(v.get<bool>() ? 1 : 0);
    case Value::value_t::number_integer:
        return plist_new_uint(static_cast<uint64_t>(v.get<int64_t>()));
    case Value::value_t::number_unsigned:
        return plist_new_uint(v.get<uint64_t>());
    case Value::value_t::number_float:
        return plist_new_real(v.get<double>());
    case Value::value_t::string:
        return plist_new_string(v.get_ref<const std::string&>().c_str());
    case Value::value_t::array: {
        plist_t array = plist_new_array();
        for (const auto& item : v) plist_array_append_item(array, fromValue(item, depth + 1));
        return array;
    }
    case Value::value_t::object: {
        plist_t dict = plist_new_dict();
        for (auto it = v.begin(); it != v.end(); ++it) plist_dict_set_item(dict, it.key().c_str(), fromValue(*it, depth + 1));
        return dict;
    }
    default:
        return plist_new_string("");
    }
}

} // namespace

std::optional<Value> Plist::parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    PlistPtr owned(root, &plist_free);
    return toValue(root, 0);
}

std::optional<Value> Plist::readFile(const std::string& path) {
    auto bytes = Files::readFile(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

std::string Plist::toXML(const Value& value) {
    PlistPtr root(fromValue(value, 0), &plist_free);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) return {};
    std::string out(xml, length);
    plist_to_xml_free(xml);
    return out;
}

bool Plist::writeFile(const std::string& path, const Value& value) {
    std::string xml = toXML(value);
    if (xml.empty()) return false;
    return Files::writeAtomic(path, xml);
}

} // namespace pf
