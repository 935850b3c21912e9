#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pf {

namespace {
int byte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }
} // namespace

std::string Color::hex() const {
    char buf[16];
    if (alpha >= 1) {
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(red), byte(green), byte(blue));
    } else {
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(red), byte(green), byte(blue), byte(alpha * 255));
    }
    return buf;
}

} // namespace pf
