#include "platform/ui/ViewDump.h"

#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

std::string quotedText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

void dumpInto(const View& v, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += v.className();
    if (!v.name().empty()) out += " " + quotedText(v.name());
    out += " " + describe(v.frame());
    if (auto t = v.displayText(); !t.empty()) out += " text=" + quotedText(t);
    if (auto i = v.displayImageName(); !i.empty()) out += " image=" + quotedText(i);
    if (v.tag() != 0) out += " tag=" + std::to_string(v.tag());
    out += v.dumpAttributes();
    if (v.alpha() < 1) out += " alpha=" + describe(v.alpha());
    if (v.isHidden()) out += " hidden";
    out += "\n";
    if (v.isHidden() || v.alpha() < 0.01) return;
    for (const auto& s : v.subviews()) dumpInto(*s, depth + 1, out);
}

} // namespace

std::string dumpViewTree(const View& root) {
    std::string out;
    dumpInto(root, 0, out);
    return out;
}

std::string dumpKeyWindow() {
    auto w = Application::shared().keyWindow();
    if (!w) return {};
    w->layoutIfNeeded();
    return dumpViewTree(*w);
}

} // namespace pf
