#pragma once
#include <string>

namespace pf {

// A new random UUID as 32 lower-case hex digits without dashes (libuuid).
std::string uuidHex();

} // namespace pf
