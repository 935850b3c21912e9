#include "platform/ui/Color.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pf {

namespace {
int byte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }
} // namespace

Color Color::withPatternImage(std::shared_ptr<const Image> image) {
    if (!image) return clear();
    Color c = black();
    c.pattern = std::move(image);
    return c;
}

std::string Color::hex() const {
    char buf[16];
    if (alpha >= 1) {
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(red), byte(green), byte(blue));
    } else {
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(red), byte(green), byte(blue), byte(alpha * 255));
    }
    return buf;
}

std::string Color::describe() const {
    if (!pattern) return hex();
    std::string out = "pattern(\"";
    for (char ch : pattern->displayName()) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\")";
}

} // namespace pf
