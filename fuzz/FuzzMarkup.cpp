// Status texts and the rich-text markup. The first byte chooses: the markup reader over the
// rest as markup, or the rest as a status text made into markup (without faces, or with a
// small face table) and read back. Text is escaped before it becomes markup, so without
// faces the visible text of the markup is the status text as typed (line breaks aside).
#include "data/QBUtil.h"
#include "fuzz/FuzzEnvironment.h"
#include "fuzz/FuzzRequire.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/RichTextMarkup.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The markup shows "\r\n" and a lone "\r" as a line break, as it does "\n".
std::string withNewlines(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 == text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fz::ensureEnvironment();
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        const std::vector<pf::RichTextRun> runs = pf::RichTextMarkup::parse(text);
        (void)pf::RichTextMarkup::plainText(runs);
        (void)pf::RichTextMarkup::decodeEntities(text);
        (void)pf::RichTextMarkup::parseColor(text);
        break;
    }
    case 1: {
        const std::string markup = QBUtil::markupForText(text, pf::Value::object());
        const std::string shown = pf::RichTextMarkup::plainText(pf::RichTextMarkup::parse(markup));
        if (pf::isValidUTF8(text)) FUZZ_REQUIRE(shown == withNewlines(text));
        break;
    }
    default: {
        static const pf::Value faces = {{"[哈哈]", "d_haha.png"}, {"[ok]", "h_ok.png"}};
        (void)pf::RichTextMarkup::parse(QBUtil::markupForText(text, faces));
        break;
    }
    }
    return 0;
}
