// Property-list bytes (XML or binary) through the reader, and what it reads written back as
// XML: a value the app stores must read back from the file it wrote. Input that is JSON
// also goes through the writer the same way, as a reply the app would store.
#include "fuzz/FuzzRequire.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace {

void writeAndReadBack(const pf::Value& value) {
    const std::string xml = pf::Plist::toXML(value);
    FUZZ_REQUIRE(!xml.empty());
    FUZZ_REQUIRE(pf::Plist::parse(xml).has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (std::optional<pf::Value> read = pf::Plist::parse(bytes)) {
        (void)pf::toJSON(*read);
        writeAndReadBack(*read);
    }
    if (std::optional<pf::Value> json = pf::parseJSON(bytes)) writeAndReadBack(*json);
    return 0;
}
