#pragma once
// The configuration: one JSON file of hosts, ids, keys and secrets (config/default.json,
// overridden by a path on the command line or in OPERA_CHANNEL_CONFIG). The loaded value
// lives in the Environment. Secret values are never logged.
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace pf {

class Config {
public:
    // Reads and parses a configuration file: a regular file of at most 1 MB holding a JSON
    // object. On failure returns nullopt and sets error to a message naming the file and
    // what is wrong with it (missing or unreadable, no regular file, too large, nested too
    // deep, or malformed JSON with the line).
    [[nodiscard]] static std::optional<Value> loadFile(const std::string& path, std::string& error);

    // The text at a dotted path of the current environment's configuration, e.g.
    // "hosts.content"; empty when absent.
    static std::string text(const std::string& dottedPath);
    // The value at a dotted path (null when absent).
    static const Value& value(const std::string& dottedPath);
    // Same lookups in a given configuration value.
    static const Value& valueIn(const Value& config, const std::string& dottedPath);

    // OPERA_CHANNEL_CONFIG when set, else <source>/config/default.json.
    static std::string defaultPath();
};

} // namespace pf
