#pragma once
// What the console host prints of the screen: a header line (device, tab, navigation stack,
// presented controller, dialogs) and the view dump, fitted to a terminal width.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {
class View;
}
namespace tk {
class UIDriver;
}

namespace app {

// The width the host prints at.
constexpr size_t kScreenColumns = 100;

// Terminal columns of a UTF-8 text: 2 for East Asian wide characters, 0 for combining marks.
size_t displayColumns(std::string_view text);

// Every line of text in at most `columns` columns. A longer line is wrapped, at a space when
// one is near the end, and its continuation lines are indented under it and marked "↪", so no
// character is lost and the tree's indentation still reads.
std::string fitToColumns(std::string_view text, size_t columns = kScreenColumns);

// Text for the user's terminal: every C0 and C1 control and DEL written as an escape
// ("\x1b", "\u009b"; "\r", "\t"), line breaks kept, so nothing shown can move the cursor,
// clear the screen or set the terminal's title.
std::string terminalSafe(std::string_view text);

// A value a message echoes back: terminal-safe and cut to about 80 columns with "…".
std::string echoed(std::string_view value);

// A dialog of the application's own, drawn in the window (the platform's alerts and sheets
// are pf::SystemDialog): its class, its text and its buttons by title, in order.
struct AppDialog {
    std::string className;
    std::string text;
    std::vector<std::pair<std::string, std::shared_ptr<pf::View>>> buttons;
};
// Those on screen, back to front.
std::vector<AppDialog> appDialogs(const tk::UIDriver& driver);

// "phone 320x568 | tab 2/4 "新闻" | stack: A > B | presented: C | dialog: "T" [OK|Cancel]", and
// "| not kept: the disk is full" once the application's files could not be written.
std::string screenHeader(const tk::UIDriver& driver);

// The header and the dump of the key window, fitted to the columns.
std::string screenText(const tk::UIDriver& driver, size_t columns = kScreenColumns);

} // namespace app
