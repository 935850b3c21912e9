#pragma once
// The application bundle: resources by name from <source>/resources/, and the info values.
#include <optional>
#include <string>

namespace pf {

class Bundle {
public:
    // <resources>/<name>.<type> (type may be empty) when the file exists.
    static std::optional<std::string> pathForResource(const std::string& name, const std::string& type);
    // "CFBundleVersion" (config "app.version"), "CFBundleShortVersionString"
    // (config "app.shortVersion"); empty for other keys.
    static std::string infoValue(const std::string& key);
    static std::string resourceDirectory();
};

} // namespace pf
