#pragma once

#include <string>

namespace pf {

// The source tree the program was built from: its bundle, settings and sample data live there.
// Kept in one file so that the path, which differs per checkout, is compiled into one object.
const std::string& sourceDirectory();

} // namespace pf
