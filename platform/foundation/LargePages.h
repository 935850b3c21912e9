#pragma once
// Large buffers (a frame's pixels, a decoded picture) backed by the kernel's 2 MiB pages where
// it offers them on request: touching a fresh 12 MB frame page by page costs tens of
// milliseconds of faults, a few large pages almost nothing.
#include <cstddef>
#include <cstdint>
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

} // namespace pf
