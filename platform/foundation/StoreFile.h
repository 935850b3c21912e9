#pragma once
// The JSON object a store keeps in one file (user defaults, the secret store), read so that
// a login is never lost to a bad read.
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace pf {

// The stored object: empty when there is no file, or when the file was read whole, did not
// parse and was set aside (logged). nullopt when the file could not be read or could not be
// set aside: it is kept as it is, to be read again later, and that is logged once while
// `reportedUnreadable` stays set (a good read clears it). Temporary files an unfinished write
// left beside the file are removed first.
[[nodiscard]] std::optional<Value> readStoreFile(const std::string& path, const std::string& name,
                                                 bool& reportedUnreadable);

} // namespace pf
