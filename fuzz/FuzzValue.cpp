// Reply text through the JSON reader, the tolerant readers and back: every value that parses
// writes out as text that parses to the same value, and no reader throws on any node.
#include "fuzz/FuzzRequire.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void readAll(const pf::Value& v) {
    (void)pf::optText(v);
    (void)pf::integer(v, 7);
    (void)pf::number(v, 7);
    (void)pf::boolean(v, true);
    (void)pf::count(v);
    (void)pf::element(v, 0);
    (void)pf::element(v, pf::count(v));
    (void)pf::member(v, "list");
    (void)pf::has(v, "");
}

// Every node without recursion: the walk itself must not be what runs out of stack.
void readEveryNode(const pf::Value& root) {
    std::vector<const pf::Value*> pending{&root};
    while (!pending.empty()) {
        const pf::Value* v = pending.back();
        pending.pop_back();
        readAll(*v);
        if (v->is_object()) {
            for (auto it = v->begin(); it != v->end(); ++it) {
                (void)pf::textAt(*v, it.key());
                (void)pf::integerAt(*v, it.key());
                pending.push_back(&*it);
            }
        } else if (v->is_array()) {
            for (const auto& item : *v) pending.push_back(&item);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Any bytes as a text value: the readers take it, and written out it is valid JSON.
    const pf::Value asText = std::string(text);
    readAll(asText);
    FUZZ_REQUIRE(pf::parseJSON(pf::toJSON(asText)).has_value());

    std::optional<pf::Value> parsed = pf::parseJSON(text);
    if (!parsed) return 0;
    readEveryNode(*parsed);
    const std::string written = pf::toJSON(*parsed);
    std::optional<pf::Value> again = pf::parseJSON(written);
    FUZZ_REQUIRE(again.has_value());
    FUZZ_REQUIRE(*again == *parsed);
    FUZZ_REQUIRE(pf::toJSON(*again) == written);
    return 0;
}
