/*
 * Returns the build-time OPERA_SOURCE_DIR path, made once as a static string.
 */
#include "platform/foundation/SourceDirectory.h"

namespace pf {

const std::string& sourceDirectory() {
    static const std::string directory = OPERA_SOURCE_DIR;
    return directory;
}

} // namespace pf
