#include "platform/foundation/Bundle.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SourceDirectory.h"

namespace pf {

std::string Bundle::resourceDirectory() { return pf::sourceDirectory() + "/resources"; }

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) {
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return std::nullopt;
    std::string suffix = (!type.empty() && type.front() == '.') ? type.substr(1) : type;
    std::string file = suffix.empty() ? name : name + "." + suffix;
    std::string path = resourceDirectory() + "/" + file;
    if (!Files::exists(path) || Files::isDirectory(path)) return std::nullopt;
    return path;
}

std::string Bundle::infoValue(const std::string& key) {
    if (key == "CFBundleVersion") return Config::text("app.version");
    if (key == "CFBundleShortVersionString") return Config::text("app.shortVersion");
    return {};
}

} // namespace pf
