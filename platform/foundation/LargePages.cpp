#include "platform/foundation/LargePages.h"

#include <sys/mman.h>

#include <cstdlib>

namespace pf {

namespace {
constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
}

void adviseLargePages(void* data, size_t bytes) {
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (!data || end <= first) return;
    // Only advice: where the kernel has no large pages the block keeps its small ones.
    (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void* mallocLarge(size_t bytes) {
    if (bytes < kLargePage) return std::malloc(bytes);
    // Aligned and rounded up to whole large pages, so all of it can have them.
    const size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    if (rounded < bytes) return nullptr;
    void* block = std::aligned_alloc(kLargePage, rounded);
    adviseLargePages(block, rounded);
    return block;
}

void resizeLarge(std::vector<uint8_t>& buffer, size_t bytes) {
    if (buffer.capacity() < bytes) {
        std::vector<uint8_t> grown;
        grown.reserve(bytes);
        adviseLargePages(grown.data(), grown.capacity());
        grown.assign(buffer.begin(), buffer.end());
        buffer.swap(grown);
    }
    buffer.resize(bytes);
}

} // namespace pf
