#pragma once
#include <cstddef>

namespace pf {

// A range of UTF-16 code units, as the platform's text positions count.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

} // namespace pf
