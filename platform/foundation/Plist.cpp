/*
 * Converts between property-list bytes and Value through libplist. Parsing first runs a
 * binary-list scan that refuses lists whose dictionary keys hold U+0000 or whose layout it cannot
 * follow. libplist then builds a node tree, which toValue walks recursively into a Value. Writing
 * builds a node tree with fromValue and serialises it to XML. Both walks stop at a fixed depth,
 * and the nodes and iterators from libplist are held in handles that free them.
 */
#include "platform/foundation/Plist.h"

#include "platform/foundation/CHandle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace pf {

namespace {

// Seconds from 1970 to the property lists' epoch, 2001-01-01.
constexpr double kReferenceDate = 978307200.0;
// Below this depth both recursions return an empty Value or an empty text instead of descending.
constexpr int kMaxDepth = 256;

using PlistNode = CHandle<void, &plist_free>;

// libplist asserts that a dictionary key is a C string, so a binary list with a key holding
// U+0000 would abort the process: such a list is found before libplist reads it. A list this
// scan cannot follow (sizes libplist reads otherwise, objects out of bounds) is refused too.
class BinaryListScan {
public:
    // Holds only a view, so the bytes must outlive the scan.
    explicit BinaryListScan(std::string_view bytes) : m_bytes(bytes) {}

    // True for a binary list to refuse: a key holding U+0000, or a layout not followed.
    bool refuse() {
        // Input without the binary magic, such as XML, is not this scan's concern and passes.
        if (m_bytes.size() < 8 || m_bytes.substr(0, 8) != "bplist00") return false;
        // A binary list too short for its 8-byte header and 32-byte trailer (40 bytes) is refused.
        if (m_bytes.size() < 8 + kTrailerSize) return true;
        const size_t trailer = m_bytes.size() - kTrailerSize;
        // Byte 6 of the trailer is the offset-table entry size, byte 7 the reference size, bytes
        // 8–15 the object count and bytes 24–31 the offset-table position, all read big-endian.
        m_offsetSize = static_cast<uint8_t>(m_bytes[trailer + 6]);
        m_refSize = static_cast<uint8_t>(m_bytes[trailer + 7]);
        const uint64_t count = readUInt(trailer + 8, 8);
        m_offsetTable = readUInt(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8) return true;
        // The table must start before the trailer and have room for count entries. Dividing rather
        // than multiplying keeps a huge count from overflowing. For example, a trailer at 100, a
        // table at 60 and 2-byte offsets leave room for 20 entries.
        if (m_offsetTable >= trailer || count > (trailer - m_offsetTable) / m_offsetSize) return true;
        // Each object's key check is remembered, so a string used as a key in many dictionaries is
        // scanned once.
        m_checked.assign(count, Unknown);
        for (uint64_t i = 0; i < count; ++i) {
            const auto object = objectAt(i);
            if (!object) return true;
            // Only dictionaries (type 0xD) are checked. Their count key references, each m_refSize
            // bytes, must lie before the offset table.
            if (object->type != 0xD) continue;
            if (object->count > (m_offsetTable - object->data) / m_refSize) return true;
            for (uint64_t k = 0; k < object->count; ++k) {
                if (keyRefused(readUInt(object->data + k * m_refSize, m_refSize))) return true;
            }
        }
        return false;
    }

private:
    static constexpr size_t kTrailerSize = 32;
    enum State : uint8_t { Unknown, Clean, Refused };
    struct Object {
        unsigned type;
        uint64_t count;
        uint64_t data; // offset of what follows the marker and count
    };

    // Reads size bytes at `at` as a big-endian unsigned. The callers first bound `at` and size
    // within the bytes.
    uint64_t readUInt(uint64_t at, unsigned size) const {
        uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i) value = (value << 8) | static_cast<uint8_t>(m_bytes[at + i]);
        return value;
    }

    // The object's type and count, when they lie before the offset table.
    std::optional<Object> objectAt(uint64_t index) const {
        const uint64_t at = readUInt(m_offsetTable + index * m_offsetSize, m_offsetSize);
        if (at >= m_offsetTable) return std::nullopt;
        const auto marker = static_cast<uint8_t>(m_bytes[at]);
        // The high nibble of the marker is the type and the low nibble the count. For example,
        // 0xD3 is a dictionary of 3 entries, with its references starting right after the marker.
        Object object{static_cast<unsigned>(marker >> 4), marker & 0x0Fu, at + 1};
        // Data, texts, arrays, sets and dictionaries give a count of 15 or more in an integer.
        const bool counted = object.type >= 0x4 && object.type <= 0xD && object.type != 0x8 && object.type != 0x9;
        // A low nibble of 15 means the count follows as an integer object: a marker 0x1n with 2^n
        // bytes. For example, 0x11 followed by 0x01 0x2C gives a count of 300, with the data
        // starting four bytes after the marker.
        if (counted && object.count == 0x0F) {
            if (at + 2 > m_offsetTable) return std::nullopt;
            const auto intMarker = static_cast<uint8_t>(m_bytes[at + 1]);
            const unsigned intSize = 1u << (intMarker & 0x0Fu);
            // Anything but an integer marker of at most 8 bytes that ends before the offset table
            // makes the object unreadable, and refuse() then refuses the list.
            if ((intMarker >> 4) != 0x1 || intSize > 8 || at + 2 + intSize > m_offsetTable) return std::nullopt;
            object.count = readUInt(at + 2, intSize);
            object.data = at + 2 + intSize;
        }
        return object;
    }

    // A key that is an ASCII (0x5), UTF-16 (0x6) or UTF-8 (0x7) string holding a zero character.
    bool keyRefused(uint64_t index) {
        if (index >= m_checked.size()) return false; // libplist refuses the reference itself
        if (m_checked[index] == Unknown) {
            // Marked clean before the scan so that a repeated reference reuses the result.
            m_checked[index] = Clean;
            const auto object = objectAt(index);
            if (object && object->type >= 0x5 && object->type <= 0x7) {
                // UTF-16 keys are read in two-byte units, so only a whole zero unit counts. A
                // count running past the offset table is clipped to what lies before it.
                const uint64_t unit = object->type == 0x6 ? 2 : 1;
                const uint64_t length = std::min(object->count, (m_offsetTable - object->data) / unit);
                for (uint64_t i = 0; i < length; ++i) {
                    if (readUInt(object->data + i * unit, static_cast<unsigned>(unit)) == 0) {
                        m_checked[index] = Refused;
                        break;
                    }
                }
            }
        }
        return m_checked[index] == Refused;
    }

    std::string_view m_bytes;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    uint64_t m_offsetTable = 0;
    std::vector<State> m_checked;
};

Value toValue(plist_t node, int depth) {
    // A missing node, or nesting past kMaxDepth, becomes an empty Value.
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
        // For example, a stored 0xFFFFFFFFFFFFFFFF comes back as -1.
        return Value(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        // Non-finite reals become an empty Value rather than a number.
        return std::isfinite(d) ? Value(d) : Value();
    }
    case PLIST_STRING: {
        // With its length: a text may hold U+0000.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Value(text ? std::string(text, length) : std::string());
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Seconds and microseconds since 2001 are shifted to 1970. For example, sec 0 and usec
        // 500000 give 978307200.5.
        return Value(kReferenceDate + sec + usec / 1e6);
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        // A null data pointer is read as no bytes, which gives an empty base64 text.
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
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        // The iterator is freed when this scope ends, including on the early return.
        CMemory<void> owned(iter);
        if (!iter) return object;
        for (;;) {
            char* rawKey = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &rawKey, &item);
            // Each key libplist hands out is owned here and freed on every path, including the
            // last call, which yields no item.
            CMemory<char> key(rawKey);
            if (!item) break;
            // An item without a key is skipped.
            if (key) object[std::string(key.get())] = toValue(item, depth + 1);
        }
        return object;
    }
    default: return Value();
    }
}

// A new node; a parent takes its children over (release() hands them on).
PlistNode fromValue(const Value& v, int depth) {
    // Past the depth limit, a subtree is written as an empty text.
    if (depth > kMaxDepth) return PlistNode(plist_new_string(""));
    switch (v.type()) {
    case Value::value_t::boolean: return PlistNode(plist_new_bool(v.get<bool>() ? 1 : 0));
    // A negative integer is stored as its two's complement, which toValue reads back as the same
    // negative number.
    case Value::value_t::number_integer: return PlistNode(plist_new_uint(static_cast<uint64_t>(v.get<int64_t>())));
    case Value::value_t::number_unsigned: return PlistNode(plist_new_uint(v.get<uint64_t>()));
    case Value::value_t::number_float: return PlistNode(plist_new_real(v.get<double>()));
    case Value::value_t::string: return PlistNode(plist_new_string(v.get_ref<const std::string&>().c_str()));
    case Value::value_t::array: {
        PlistNode array(plist_new_array());
        // release() hands each child to the array, so only the root handle frees the tree.
        for (const auto& item : v) plist_array_append_item(array.get(), fromValue(item, depth + 1).release());
        return array;
    }
    case Value::value_t::object: {
        PlistNode dict(plist_new_dict());
        for (auto it = v.begin(); it != v.end(); ++it) {
            plist_dict_set_item(dict.get(), it.key().c_str(), fromValue(*it, depth + 1).release());
        }
        return dict;
    }
    // Null, and any type not listed above, is written as an empty text.
    default: return PlistNode(plist_new_string(""));
    }
}

} // namespace

std::optional<Value> Plist::parse(std::string_view bytes) {
    // Sizes above 32 bits are refused because plist_from_memory takes a 32-bit length.
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    if (BinaryListScan(bytes).refuse()) return std::nullopt;
    plist_t rawRoot = nullptr;
    // rawRoot starts null, so a parse that yields no root gives nullopt below.
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &rawRoot);
    PlistNode root(rawRoot);
    if (!root) return std::nullopt;
    return toValue(root.get(), 0);
}

std::optional<Value> Plist::readFile(const std::string& path) {
    auto bytes = Files::readFile(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

std::string Plist::toXML(const Value& value) {
    PlistNode root = fromValue(value, 0);
    char* rawXML = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &rawXML, &length);
    CHandle<char, &plist_to_xml_free> xml(rawXML);
    // An empty result signals failure, and writeFile then refuses to write.
    if (!xml) return {};
    return std::string(xml.get(), length);
}

bool Plist::writeFile(const std::string& path, const Value& value) {
    std::string xml = toXML(value);
    if (xml.empty()) return false;
    return Files::writeAtomic(path, xml);
}

} // namespace pf
