#include "platform/ui/Font.h"

#include "platform/ui/Geometry.h"

namespace pf {

std::string Font::describe() const {
    if (!requestedName.empty()) return requestedName + " " + pf::describe(size) + " (system)";
    return std::string(bold ? "System-Bold " : "System ") + pf::describe(size);
}

} // namespace pf
