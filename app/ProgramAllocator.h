#pragma once
// The allocator's settings of the program, set first thing in main(); the benchmarks set them
// too, so that they measure what the program does.
#include <malloc.h>

namespace app {

inline void useProgramAllocator() {
    // A fixed threshold keeps large blocks (decoded pictures, replies) in their own mappings,
    // given back when freed; glibc would otherwise raise it after the first such free and let
    // them pile up in the heap, which never shrinks past a block still in use. A large buffer
    // used over and over (a frame's pixels) is therefore kept by its user, not freed and
    // mapped again.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

} // namespace app
