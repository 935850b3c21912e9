#pragma once
// Ownership of a C library's handle: a unique_ptr whose deleter calls the library's own
// release function, so the handle is released once on every path, early returns included.
//   using Calendar = pf::CHandle<UCalendar, &ucal_close>;
//   Calendar cal(ucal_open(...));
#include <cstdlib>
#include <memory>

namespace pf {

template <auto Release>
struct CRelease {
    template <typename T>
    void operator()(T* handle) const {
        Release(handle);
    }
};

template <typename T, auto Release>
using CHandle = std::unique_ptr<T, CRelease<Release>>;

// Memory a C library hands over for the caller to free().
inline void freeMemory(void* memory) { std::free(memory); }
template <typename T>
using CMemory = CHandle<T, &freeMemory>;

} // namespace pf
