#pragma once
// Fonts: the system font and its bold form by size. Named fonts are not installed here: a
// named font measures as the system font of its size and keeps the name it was asked for.
#include <string>

namespace pf {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct Font {
    double size = 17;
    bool bold = false;
    std::string requestedName; // empty for the system fonts

    static Font systemFont(double size) { return {size, false, {}}; }
    static Font boldSystemFont(double size) { return {size, true, {}}; }
    static Font named(const std::string& name, double size) { return {size, false, name}; }

    Font withSize(double s) const { return {s, bold, requestedName}; }
    bool operator==(const Font&) const = default;
    // "System 15", "System-Bold 17", "HiraginoSansGB-W3 15 (system)".
    std::string describe() const;
};

} // namespace pf
