#pragma once
// The parts of a returning URL ("scheme://host?key=value&...") that the client libraries
// read when another application hands control back.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

struct UrlQuery {
    std::string scheme; // as written
    std::string host;   // up to the first "/" or "?"
    // Pairs in order, decoded ("+" stays); a pair whose escapes are bad is left out.
    std::vector<std::pair<std::string, std::string>> items;

    static UrlQuery parse(std::string_view url);
    // The first value of key; "" when absent.
    std::string value(std::string_view key) const;
    bool has(std::string_view key) const;
};

} // namespace pf
