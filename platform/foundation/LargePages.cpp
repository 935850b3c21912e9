#include "platform/foundation/LargePages.h"

#include <sys/mman.h>

#include <cstdlib>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25 // Linux 6.1; an older kernel refuses it and the block keeps small pages
#endif

namespace pf {

namespace {

constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
constexpr uintptr_t kSmallPage = 4096;
// glibc's own bytes around a block it maps for itself (a header before it, the size rounded):
// a request this much short of whole large pages gets a mapping of exactly whole large pages,
// which the kernel places on a large-page boundary.
constexpr size_t kMappingOverhead = 32;
// A last large page the bytes reach fewer bytes into than this keeps small pages: a few
// faults cost less than 2 MiB held for them.
constexpr size_t kWorthALargePage = 64 * 1024;

uintptr_t largePageBelow(uintptr_t at) { return at & ~(kLargePage - 1); }

uintptr_t smallPageAbove(uintptr_t at) { return (at + kSmallPage - 1) & ~(kSmallPage - 1); }

// Capacity to ask for: at least `bytes`, on a mapping of whole large pages.
size_t onWholeLargePages(size_t bytes) {
    if (bytes < kLargePage - kMappingOverhead) return bytes;
    const size_t mapped = (bytes + kMappingOverhead + kLargePage - 1) & ~(kLargePage - 1);
    return mapped < bytes ? bytes : mapped - kMappingOverhead;
}

// The bytes of a block to advise when `used` of its `capacity` are touched: up to the end of
// the last large page they reach into far enough, within the block.
size_t worthAdvising(const void* data, size_t used, size_t capacity) {
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t usedEnd = start + used;
    const uintptr_t lastPage = largePageBelow(usedEnd);
    uintptr_t end = usedEnd - lastPage >= kWorthALargePage ? lastPage + kLargePage : lastPage;
    if (end > smallPageAbove(start + capacity)) end = largePageBelow(smallPageAbove(start + capacity));
    return end > start ? end - start : 0;
}

} // namespace

void adviseLargePages(void* data, size_t bytes) {
    const auto start = reinterpret_cast<uintptr_t>(data);
    // The small pages the block lies on: one placed just past a large-page boundary (behind its
    // allocator's header) gets that large page too.
    const uintptr_t from = start & ~(kSmallPage - 1);
    const uintptr_t first = (from + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = largePageBelow(smallPageAbove(start + bytes));
    if (!data || end <= first) return;
    // Only advice: where the kernel has no large pages the block keeps its small ones.
    if (::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE) != 0) return;
    // The allocator wrote its header into the first large page before the advice, so that page
    // already has a small one and would go on faulting small pages: it is made a large page now.
    if (first == from && start > from) (void)::madvise(reinterpret_cast<void*>(first), kLargePage, MADV_COLLAPSE);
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
        grown.reserve(onWholeLargePages(bytes));
        adviseLargePages(grown.data(), worthAdvising(grown.data(), bytes, grown.capacity()));
        grown.assign(buffer.begin(), buffer.end());
        buffer.swap(grown);
    }
    buffer.resize(bytes);
}

} // namespace pf
