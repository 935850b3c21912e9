#pragma once
// A row's place in a list: its section and its row within the section.
#include <compare>
#include <string>

namespace pf {

struct IndexPath {
    int section = 0;
    int row = 0;

    // The platform's "index path for row in section".
    static IndexPath forRow(int row, int section) { return {section, row}; }
    auto operator<=>(const IndexPath&) const = default;
    // "[section, row]".
    std::string describe() const { return "[" + std::to_string(section) + ", " + std::to_string(row) + "]"; }
};

} // namespace pf
