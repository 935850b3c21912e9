#pragma once
// The console's text again, without the breaks and continuation marks that fitted it to the
// columns.
#include <sstream>
#include <string>

namespace app_test {

inline std::string unfitted(const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto mark = line.find("↪ ");
        out +=
            mark == std::string::npos ? (out.empty() ? "" : "\n") + line : line.substr(mark + std::string("↪ ").size());
    }
    return out;
}

} // namespace app_test
