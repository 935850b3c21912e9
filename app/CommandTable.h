#pragma once
// The console host's commands: one a line, a name and its arguments. Each command's usage
// is its grammar: X, Y, DX, DY, SECONDS, LATITUDE and LONGITUDE are numbers; N, SECTION, ROW
// and PAGE whole numbers from 0; a|b|c one of those words; any other name (TEXT, URL,
// NAME...) the rest of the line, taken as it is or from inside double quotes; [ ] marks what
// may be left out.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What a command did. A command that fails says why in one line and has changed nothing.
struct Outcome {
    bool ok = true;
    std::string message;
    bool quit = false;
    bool showScreen = true; // print the screen after it

    static Outcome failed(std::string why) { return {false, std::move(why), false, false}; }
    static Outcome said(std::string text) { return {true, std::move(text), false, false}; }
};

using CommandArgs = std::vector<std::string>;

struct CommandEntry {
    std::string name;
    std::string usage; // the arguments, e.g. "SECTION ROW [NAME]"
    std::string help;  // one short line
    bool needsWindow = true;
    std::function<Outcome(const CommandArgs&)> run;
};

struct ParsedCommand {
    const CommandEntry* entry = nullptr;
    CommandArgs args; // one per usage word given, numbers as written
};

class CommandTable {
public:
    // A later command of the same name replaces the earlier one.
    void add(CommandEntry entry);
    const CommandEntry* find(std::string_view name) const;
    const std::vector<CommandEntry>& all() const { return m_entries; }

    // A line without a command: empty, blank or a "#" comment.
    static bool isBlank(std::string_view line);
    // The command of a line, or nullopt and a one-line reason.
    std::optional<ParsedCommand> parse(std::string_view line, std::string& error) const;
    // Every command with its usage and help, one a line.
    std::string helpText() const;

private:
    std::vector<CommandEntry> m_entries;
};

} // namespace app
