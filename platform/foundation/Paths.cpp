#include "platform/foundation/Paths.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <cstdio>
#include <cstdlib>

namespace pf {

namespace {
std::string ensured(std::string path) {
    // Files written there later fail and are reported by their writers.
    if (!Files::isDirectory(path) && !Files::createDirectories(path)) devLog("Could not create the folder " + path);
    return path;
}
} // namespace

std::string Paths::join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string Paths::home() {
    const std::string& home = Environment::current().home();
    if (home.empty()) {
        // Never fall back to the working folder or the system's temporary one.
        std::fprintf(stderr, "The environment has no app home\n");
        std::abort();
    }
    return ensured(home);
}
std::string Paths::documents() { return ensured(join(home(), "Documents")); }
std::string Paths::library() { return ensured(join(home(), "Library")); }
std::string Paths::caches() { return ensured(join(library(), "Caches")); }
std::string Paths::tmp() { return ensured(join(home(), "tmp")); }

} // namespace pf
