#include "app/ScreenText.h"

#include "account/QBShareView.h"
#include "driver/UIDriver.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemDialog.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "widgets/QZAlertView.h"

#include <cmath>
#include <memory>
#include <vector>

namespace app {

namespace {

struct Glyph {
    size_t offset; // first byte
    size_t length; // bytes
    size_t columns;
};

// The characters of UTF-8 text (as the screen counts them) with their terminal columns.
std::vector<Glyph> glyphsOf(std::string_view text) {
    std::vector<Glyph> out;
    for (const auto& c : pf::TextMetric::characters(text)) {
        out.push_back({c.begin, c.end - c.begin, static_cast<size_t>(std::lround(c.advance * 2))});
    }
    return out;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

void fitLine(std::string_view line, size_t columns, std::string& out) {
    const auto glyphs = glyphsOf(line);
    size_t total = 0;
    for (const auto& g : glyphs) total += g.columns;
    if (total <= columns) {
        out.append(line);
        out += '\n';
        return;
    }
    size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    // Continuation lines start under the view's own text, a little further in.
    const std::string lead = std::string(std::min(indent + 4, columns / 2), ' ') + "↪ ";
    const size_t leadColumns = displayColumns(lead);
    size_t at = 0; // glyph index
    bool first = true;
    while (at < glyphs.size()) {
        const size_t room = first ? columns : columns - leadColumns;
        size_t used = 0, end = at, lastSpace = 0;
        while (end < glyphs.size() && used + glyphs[end].columns <= room) {
            if (line[glyphs[end].offset] == ' ' && end > at) lastSpace = end;
            used += glyphs[end].columns;
            ++end;
        }
        if (end == at) end = at + 1; // a glyph wider than the room still goes somewhere
        // Break at a space in the last quarter of the line rather than inside a word.
        if (end < glyphs.size() && lastSpace > at && (lastSpace - at) * 4 >= (end - at) * 3) end = lastSpace + 1;
        const size_t from = glyphs[at].offset;
        const size_t to = end < glyphs.size() ? glyphs[end].offset : line.size();
        if (!first) out += lead;
        out.append(line.substr(from, to - from));
        out += '\n';
        at = end;
        first = false;
    }
}

// The controllers a person sees, from the window's root down through tabs and stacks.
struct Chain {
    std::string tab;
    std::string stack;
};

void walk(std::shared_ptr<pf::ViewController> c, Chain& chain) {
    for (int depth = 0; c && depth < 16; ++depth) {
        if (auto tabs = std::dynamic_pointer_cast<pf::TabBarController>(c)) {
            auto selected = tabs->selectedViewController();
            chain.tab = "tab " + std::to_string(tabs->selectedIndex() + 1) + "/" +
                        std::to_string(tabs->viewControllers().size());
            if (selected && !selected->title().empty()) chain.tab += " " + quoted(selected->title());
            c = selected;
        } else if (auto nav = std::dynamic_pointer_cast<pf::NavigationController>(c)) {
            std::string names;
            for (const auto& child : nav->viewControllers()) names += (names.empty() ? "" : " > ") + child->className();
            chain.stack = names.empty() ? "(empty)" : names;
            c = nav->topViewController();
        } else {
            return;
        }
    }
}

} // namespace

size_t displayColumns(std::string_view text) {
    size_t n = 0;
    for (const auto& g : glyphsOf(text)) n += g.columns;
    return n;
}

std::string fitToColumns(std::string_view text, size_t columns) {
    if (columns < 8) columns = 8;
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        fitLine(text.substr(start, nl - start), columns, out);
        start = nl + 1;
    }
    return out;
}

std::string terminalSafe(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const auto& g : glyphsOf(text)) {
        const auto b = static_cast<unsigned char>(text[g.offset]);
        const auto next = g.length == 2 ? static_cast<unsigned char>(text[g.offset + 1]) : 0;
        if (g.length == 1 && b == '\r') {
            out += "\\r";
        } else if (g.length == 1 && b == '\t') {
            out += "\\t";
        } else if (g.length == 1 && b != '\n' && (b < 0x20 || b == 0x7f || (b >= 0x80 && b < 0xa0))) {
            // A stray byte from 0x80 is a C1 control to a terminal in an 8-bit mode.
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        } else if (b == 0xc2 && next >= 0x80 && next < 0xa0) {
            out += "\\u00";
            out += kHex[next >> 4];
            out += kHex[next & 0xf];
        } else {
            out.append(text.substr(g.offset, g.length));
        }
    }
    return out;
}

std::string echoed(std::string_view value) {
    constexpr size_t kEchoColumns = 80;
    const std::string safe = terminalSafe(value);
    if (displayColumns(safe) <= kEchoColumns) return safe;
    size_t used = 0;
    for (const auto& g : glyphsOf(safe)) {
        if (used + g.columns > kEchoColumns - 1) return safe.substr(0, g.offset) + "…";
        used += g.columns;
    }
    return safe;
}

std::vector<AppDialog> appDialogs(const tk::UIDriver& driver) {
    std::vector<AppDialog> out;
    const auto shown = driver.findAll(
        [](const pf::View& v) { return dynamic_cast<const QZAlertView*>(&v) || dynamic_cast<const QBShareView*>(&v); });
    for (const auto& view : shown) {
        AppDialog dialog{view->className(), {}, {}};
        if (auto* alert = dynamic_cast<QZAlertView*>(view.get())) {
            if (alert->alertContentLabel()) dialog.text = alert->alertContentLabel()->text();
            for (const auto& b : {alert->leftBtn(), alert->rightBtn()}) {
                if (b && !b->isHidden()) dialog.buttons.emplace_back(b->currentTitle(), b);
            }
        } else if (auto* sheet = dynamic_cast<QBShareView*>(view.get())) {
            // Each button's title is the label under it.
            const auto& buttons = sheet->shareButtons();
            const auto& labels = sheet->shareLabels();
            for (size_t i = 0; i < buttons.size() && i < labels.size(); ++i)
                dialog.buttons.emplace_back(labels[i]->text(), buttons[i]);
        }
        out.push_back(std::move(dialog));
    }
    return out;
}

std::string screenHeader(const tk::UIDriver& driver) {
    auto& env = pf::Environment::current();
    std::vector<std::string> parts;
    auto window = pf::Application::shared().keyWindow();
    const pf::Size size =
        window ? window->bounds().size : pf::Size{env.device().screenWidth, env.device().screenHeight};
    parts.push_back(std::string(env.device().isPad() ? "tablet " : "phone ") + std::to_string(std::lround(size.width)) +
                    "x" + std::to_string(std::lround(size.height)));
    if (!window) {
        parts.push_back("no window");
    } else if (auto root = window->rootViewController(); !root) {
        parts.push_back("no root controller");
    } else {
        parts.push_back("root: " + root->className());
        Chain chain;
        walk(root, chain);
        if (!chain.tab.empty()) parts.push_back(chain.tab);
        if (!chain.stack.empty()) parts.push_back("stack: " + chain.stack);
        std::string presented;
        for (auto p = root->presentedViewController(); p; p = p->presentedViewController()) {
            Chain inner;
            walk(p, inner);
            presented += (presented.empty() ? "" : " > ") + p->className();
            if (!inner.stack.empty()) presented += "[" + inner.stack + "]";
            if (presented.size() > 1000) break;
        }
        if (!presented.empty()) parts.push_back("presented: " + presented);
    }
    for (const auto& dialog : driver.dialogs()) {
        std::string buttons;
        for (const auto& b : dialog->buttonTitles()) buttons += (buttons.empty() ? "" : "|") + b;
        parts.push_back(dialog->className() + " " + quoted(dialog->title()) + " [" + buttons + "]");
    }
    if (window) {
        for (const auto& dialog : appDialogs(driver)) {
            std::string buttons;
            for (const auto& b : dialog.buttons) buttons += (buttons.empty() ? "" : "|") + b.first;
            parts.push_back(dialog.className + " " + quoted(dialog.text) + " [" + buttons + "]");
        }
    }
    // Said from the first refused write on: what changes is lost at quit.
    if (const std::string refused = env.writeRefused(); !refused.empty()) parts.push_back("not kept: " + refused);
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : " | ") + p;
    return out;
}

std::string screenText(const tk::UIDriver& driver, size_t columns) {
    std::string text = screenHeader(driver) + "\n";
    if (pf::Application::shared().keyWindow()) text += driver.dump();
    return fitToColumns(terminalSafe(text), columns);
}

} // namespace app
