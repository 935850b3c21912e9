// The content server's list replies, over every method. The first byte chooses what reads
// the reply: one of the methods (written into the reply's "method"), the reply's own
// method, or the search list of a category. The rest is the reply's text.
#include "data/QBParser.h"
#include "fuzz/FuzzEnvironment.h"
#include "platform/foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace {

constexpr const char* kMethods[] = {"category", "contents", "vote",   "paper",     "news",
                                    "vidios",   "poems",    "others", "stagecount"};
constexpr int kSearchCategories[] = {0, 1, 2, 3, 4, -1};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fz::ensureEnvironment();
    constexpr size_t kOwnMethod = std::size(kMethods);
    constexpr size_t kChoices = kOwnMethod + 1 + std::size(kSearchCategories);
    const size_t choice = data[0] % kChoices;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    // Replies that are no JSON never reach the parser; their text still goes to the date reader.
    std::optional<pf::Value> reply = pf::parseJSON(text);
    if (!reply) {
        QBParser::dateFromJsonStr(text);
        return 0;
    }
    if (choice < kOwnMethod) {
        if (reply->is_object()) (*reply)["method"] = kMethods[choice];
        QBParser::parseDataWithContent(*reply);
    } else if (choice == kOwnMethod) {
        QBParser::parseDataWithContent(*reply);
    } else {
        QBParser::parseSearchResultWithContent(*reply, kSearchCategories[choice - kOwnMethod - 1]);
    }
    return 0;
}
