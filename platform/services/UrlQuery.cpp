#include "platform/services/UrlQuery.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <optional>

namespace pf {

UrlQuery UrlQuery::parse(std::string_view url) {
    UrlQuery out;
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return out;
    out.scheme = std::string(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) == "//") rest.remove_prefix(2);
    const size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    const size_t question = rest.find('?');
    const std::string_view authority = rest.substr(0, std::min(question, rest.find('/')));
    out.host = std::string(authority);
    if (question == std::string_view::npos) return out;
    std::string_view query = rest.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        auto key = percentDecode(pair.substr(0, eq));
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (key && value) out.items.emplace_back(std::move(*key), std::move(*value));
    }
    return out;
}

std::string UrlQuery::value(std::string_view key) const {
    for (const auto& [k, v] : items)
        if (k == key) return v;
    return {};
}

bool UrlQuery::has(std::string_view key) const {
    for (const auto& item : items)
        if (item.first == key) return true;
    return false;
}

} // namespace pf
