#include "app/Host.h"

#include <malloc.h>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A fixed threshold keeps large blocks (decoded pictures, replies) in their own mappings,
    // given back when freed; glibc would otherwise raise it after the first such free and let
    // them pile up in the heap, which never shrinks past a block still in use.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    return app::runHost(std::vector<std::string>(argv + 1, argv + argc));
}
