#pragma once
// Large buffers (a frame's pixels, a decoded picture) backed by the kernel's 2 MiB pages where
// it offers them on request: touching a fresh 12 MB frame page by page costs tens of
// milliseconds of faults, a few large pages almost nothing.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace pf {

// Asks for large pages over the whole 2 MiB pages inside the block; smaller blocks, and
// kernels that do not offer them, are left as they are.
void adviseLargePages(void* data, size_t bytes);
// malloc() for a block filled whole at once after (free() and realloc() take it): one of
// 2 MiB or more is placed on whole large pages.
void* mallocLarge(size_t bytes);
// Gives the vector `bytes` bytes, new ones zero, storage it needs anew advised before touched.
void resizeLarge(std::vector<uint8_t>& buffer, size_t bytes);
// Room for `count` elements, storage it needs anew advised before the elements move in.
template <class T>
void reserveLarge(std::vector<T>& items, size_t count) {
    if (items.capacity() >= count) return;
    std::vector<T> grown;
    grown.reserve(count);
    adviseLargePages(grown.data(), grown.capacity() * sizeof(T));
    grown.insert(grown.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    items.swap(grown);
}

} // namespace pf
