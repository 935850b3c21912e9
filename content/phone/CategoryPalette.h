#pragma once
// The ten colours that mark an item's category (the phone's carousel tags, headline and
// search rows, the tablet's list rows), and the tag each kind of item shows: news, videos and poems by their kind,
// items of other categories by their category name and id.
#include "data/QBContentItem.h"
#include "platform/ui/Color.h"

#include <string>

struct CategoryTag {
    std::string text;
    pf::Color color;
};

class CategoryPalette {
public:
    static constexpr int kCount = 10;
    // Index 0 to 9; any other index is taken modulo 10 (negative ids too).
    static pf::Color colorAt(int index);
    static CategoryTag tagFor(const QBContentItem& item);
};
