// Text measured and wrapped by the text metric. The first byte chooses the width (1 to 128
// points at 10 points a wide character) and the wrap mode; the rest is the text, any bytes.
// No text is lost or repeated by wrapping, and a line is wider than the width only when it
// holds one printing character.
#include "fuzz/FuzzRequire.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetric.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The text without spaces and line breaks, which a break may drop.
std::string printed(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const double width = 1 + (data[0] & 0x7F);
    const auto mode = data[0] & 0x80 ? pf::LineBreakMode::CharWrap : pf::LineBreakMode::WordWrap;
    const pf::Font font = pf::Font::systemFont(10);

    size_t at = 0;
    for (const auto& c : pf::TextMetric::clusters(text, 10)) {
        FUZZ_REQUIRE(c.begin == at && c.end > c.begin && c.advance >= 0 && c.advance <= 10);
        at = c.end;
    }
    FUZZ_REQUIRE(at == text.size());

    const pf::TextLayout layout = pf::TextMetric::layout(text, font, width, 0, mode);
    FUZZ_REQUIRE(layout.lines.size() == layout.widths.size());
    std::string joined;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        joined += layout.lines[i];
        if (layout.widths[i] > width + 1e-9) {
            size_t printing = 0;
            for (const auto& c : pf::TextMetric::clusters(layout.lines[i], 10)) {
                if (c.advance > 0 && c.first != ' ' && c.first != '\t') ++printing;
            }
            FUZZ_REQUIRE(printing == 1);
        }
    }
    FUZZ_REQUIRE(printed(joined) == printed(text));
    FUZZ_REQUIRE(layout.size.width <= width + 1e-9);
    return 0;
}
