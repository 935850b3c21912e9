/*
 * Turns a console line into a registered command and its checked arguments. Each entry's usage
 * string is split into word patterns by argPatterns, and kindOf gives each word its kind. parse
 * then walks those patterns over the line: it takes one whitespace word for each Number, Index or
 * Choice pattern and the whole remainder for a Text pattern. Each value is validated, and the
 * first failure becomes a one-line error naming the full usage. add keeps names unique, find looks
 * entries up in registration order, and helpText lays them out in aligned columns.
 */
#include "app/CommandTable.h"

#include "app/ScreenText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

namespace app {

namespace {

enum class ArgKind { Number, Index, Choice, Text };

// word holds the usage word with its brackets removed; for a Choice it is the whole "a|b|c"
// string, which validChoice later splits.
struct ArgPattern {
    std::string word;
    ArgKind kind = ArgKind::Text;
    bool optional = false;
};

// The lookup is exact and case-sensitive, and any word with a '|' is a Choice. For example,
// "sent|saved" is a Choice, "URL" is Text and "row" in lower case is Text.
ArgKind kindOf(const std::string& word) {
    static const std::set<std::string> numbers{"X", "Y", "DX", "DY", "SECONDS", "LATITUDE", "LONGITUDE"};
    static const std::set<std::string> indexes{"N", "SECTION", "ROW", "PAGE"};
    if (numbers.count(word)) return ArgKind::Number;
    if (indexes.count(word)) return ArgKind::Index;
    if (word.find('|') != std::string::npos) return ArgKind::Choice;
    return ArgKind::Text;
}

// Runs of spaces are skipped, and brackets are stripped only from words longer than two
// characters. For example, "SECTION ROW [NAME]" gives SECTION as an Index, ROW as an Index and
// NAME as optional Text.
std::vector<ArgPattern> argPatterns(const std::string& usage) {
    std::vector<ArgPattern> out;
    size_t i = 0;
    while (i < usage.size()) {
        while (i < usage.size() && usage[i] == ' ') ++i;
        if (i >= usage.size()) break;
        size_t end = usage.find(' ', i);
        if (end == std::string::npos) end = usage.size();
        std::string word = usage.substr(i, end - i);
        ArgPattern arg;
        if (word.size() > 2 && word.front() == '[' && word.back() == ']') {
            arg.optional = true;
            word = word.substr(1, word.size() - 2);
        }
        arg.word = word;
        arg.kind = kindOf(word);
        out.push_back(arg);
        i = end;
    }
    return out;
}

// Only space, tab and carriage return count, so a trailing '\r' from a CRLF line is trimmed like a
// space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The next whitespace-separated word of rest, taken off it.
std::string_view takeWord(std::string_view& rest) {
    rest = trim(rest);
    size_t end = 0;
    while (end < rest.size() && !isSpace(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// strtod must consume the whole string, so "12abc" fails. "inf" and "nan" parse but fail isfinite,
// and the magnitude is capped, so "1e7" is refused.
bool validNumber(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(v) && std::fabs(v) <= 1e6;
}

// There is no sign and at most six digits: "999999" passes, while "1000000" and "-1" fail.
bool validIndex(const std::string& s) {
    return !s.empty() && s.size() <= 6 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Alternatives are compared exactly: "wifi" matches the first of "wifi|cellular|none", but "WiFi"
// matches none. The <= bound lets the last alternative, which ends at choices.size(), be compared
// before start passes the end.
bool validChoice(const std::string& s, const std::string& choices) {
    size_t start = 0;
    while (start <= choices.size()) {
        size_t bar = choices.find('|', start);
        if (bar == std::string::npos) bar = choices.size();
        if (choices.compare(start, bar - start, s) == 0) return true;
        start = bar + 1;
    }
    return false;
}

std::string describeKind(const ArgPattern& a) {
    switch (a.kind) {
    case ArgKind::Number: return "a number";
    case ArgKind::Index: return "a whole number from 0";
    case ArgKind::Choice: return "one of " + a.word; // said on its own above
    case ArgKind::Text: return "a text";
    }
    return {};
}

} // namespace

// A replaced entry keeps its original slot, so helpText order stays the order of first
// registration.
void CommandTable::add(CommandEntry entry) {
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const CommandEntry& s) { return s.name == entry.name; });
    if (it != m_entries.end()) *it = std::move(entry);
    else m_entries.push_back(std::move(entry));
}

// Returns a pointer into m_entries, which stays valid only until the next add grows the vector.
const CommandEntry* CommandTable::find(std::string_view name) const {
    for (const auto& s : m_entries) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// The line is trimmed first, so "   # note" counts as blank.
bool CommandTable::isBlank(std::string_view line) {
    line = trim(line);
    return line.empty() || line.front() == '#';
}

std::optional<ParsedCommand> CommandTable::parse(std::string_view line, std::string& error) const {
    std::string_view rest = line;
    const std::string name(takeWord(rest));
    if (name.empty()) {
        error = "no command (type help for the list)";
        return std::nullopt;
    }
    const CommandEntry* entry = find(name);
    if (!entry) {
        error = "unknown command \"" + echoed(name) + "\" (type help for the list)";
        return std::nullopt;
    }
    // The full usage, for example "row SECTION ROW [NAME]", is quoted back in every argument
    // error.
    const std::string usage = entry->name + (entry->usage.empty() ? "" : " " + entry->usage);
    ParsedCommand parsed;
    parsed.entry = entry;
    for (const auto& a : argPatterns(entry->usage)) {
        std::string value;
        // A Text pattern consumes the rest of the line, so any pattern after it sees an empty
        // value: an optional one ends the loop and a required one fails.
        if (a.kind == ArgKind::Text) {
            std::string_view text = trim(rest);
            // Only a pair of quotes enclosing the whole remainder is removed; quotes inside it are
            // kept as written.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
            value = std::string(text);
            rest = {};
        } else {
            value = std::string(takeWord(rest));
        }
        // An empty value means the line ran out. The first missing optional stops reading, so args
        // can be shorter than the pattern list; "delete" with usage "[N]" yields no args at all.
        if (value.empty()) {
            if (a.optional) break;
            error = name + " needs " + a.word + " (" + usage + ")";
            return std::nullopt;
        }
        const bool valid = a.kind == ArgKind::Number   ? validNumber(value)
                           : a.kind == ArgKind::Index  ? validIndex(value)
                           : a.kind == ArgKind::Choice ? validChoice(value, a.word)
                                                       : true;
        // A Choice gets its own message, with the alternatives and no usage, in place of
        // describeKind's wording.
        if (!valid && a.kind == ArgKind::Choice) {
            error = name + " takes one of " + a.word + ", not \"" + echoed(value) + "\"";
            return std::nullopt;
        }
        if (!valid) {
            error = name + ": " + a.word + " must be " + describeKind(a) + ", not \"" + echoed(value) + "\" (" + usage +
                    ")";
            return std::nullopt;
        }
        parsed.args.push_back(std::move(value));
    }
    // Leftover words mean too many arguments; "tap-at 1 2 3" fails, quoting "3".
    if (!trim(rest).empty()) {
        error = name + " takes no more than that, not \"" + echoed(trim(rest)) + "\" (" + usage + ")";
        return std::nullopt;
    }
    return parsed;
}

// The width counts the name, one space and the usage, and shorter heads are padded to it. With
// "tap-at X Y" as the widest entry (10), "back" is padded to 10 so every help column lines up.
std::string CommandTable::helpText() const {
    size_t width = 0;
    for (const auto& s : m_entries) width = std::max(width, s.name.size() + 1 + s.usage.size());
    std::string out;
    for (const auto& s : m_entries) {
        std::string head = s.name + (s.usage.empty() ? "" : " " + s.usage);
        head.resize(std::max(width, head.size()), ' ');
        out += "  " + head + "  " + s.help + "\n";
    }
    return out;
}

} // namespace app
