/*
 * Builds the phone and tablet presets and parses the system version; strtod gives 0 when no number
 * leads.
 */
#include "platform/foundation/Device.h"

#include <cstdlib>

namespace pf {

double Device::systemVersionNumber() const { return std::strtod(systemVersion.c_str(), nullptr); }

Device Device::phone() { return Device{}; }

Device Device::tablet() {
    Device d;
    d.idiom = Idiom::Tablet;
    d.screenWidth = 1024;
    d.screenHeight = 768;
    d.model = "iPad";
    d.name = "iPad";
    return d;
}

} // namespace pf
