// Linked into every benchmark: the program's allocator settings before anything allocates, so
// a buffer freed and mapped again costs here what it costs the program.
#include "app/ProgramAllocator.h"

namespace {

const bool kProgramAllocator = [] {
    app::useProgramAllocator();
    return true;
}();

} // namespace
