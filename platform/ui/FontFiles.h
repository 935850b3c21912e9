#pragma once
// The font files text is measured and drawn with, one list for each place in the chain of
// faces; the first file of a list that opens is used.
#include <string>
#include <vector>

namespace pf {

struct FontFiles {
    std::vector<std::string> cjk;
    std::vector<std::string> emoji;
    std::vector<std::string> general;

    // The Debian paths of the fonts we look for, most wanted first.
    static FontFiles system();
};

} // namespace pf
