#pragma once
// One content category. The home screens add "5" (votes) and "6" (wallpapers) after the
// server's list; search puts "0" (all) first.
#include <string>

struct QBCategory {
    std::string categoryID; // decimal digits, as text
    std::string categoryName;

    bool operator==(const QBCategory&) const = default;
};
