/*
 * Maps indexes onto a ten-entry RGB palette. It also picks a tag text and colour for each item
 * kind by visiting the item's variant.
 */
#include "content/phone/CategoryPalette.h"

#include "data/QBUtil.h"

#include <array>
#include <type_traits>

namespace {

struct Rgb {
    double r, g, b;
};

constexpr std::array<Rgb, CategoryPalette::kCount> kPalette{{
    {8, 185, 193},
    {244, 80, 73},
    {25, 194, 168},
    {236, 140, 0},
    {102, 177, 27},
    {236, 106, 43},
    {178, 241, 78},
    {238, 170, 80},
    {0, 174, 239},
    {97, 80, 239},
}};

constexpr const char* kNewsTag = "新闻";
constexpr const char* kVideoTag = "视频";
constexpr const char* kPoemTag = "专栏";

} // namespace

pf::Color CategoryPalette::colorAt(int index) {
    // The double modulo keeps negatives in range; for example, -3 gives 7.
    const int i = ((index % kCount) + kCount) % kCount;
    const Rgb& c = kPalette[static_cast<size_t>(i)];
    return QBUtil::colorWithRed(c.r, c.g, c.b);
}

CategoryTag CategoryPalette::tagFor(const QBContentItem& item) {
    return std::visit(
        [](const auto& p) -> CategoryTag {
            using T = typename std::decay_t<decltype(p)>::element_type;
            // News, videos and poems take the fixed colours 1, 2 and 3.
            if constexpr (std::is_same_v<T, QBNews>) return {kNewsTag, colorAt(1)};
            else if constexpr (std::is_same_v<T, QBVideo>) return {kVideoTag, colorAt(2)};
            else if constexpr (std::is_same_v<T, QBPoem>) return {kPoemTag, colorAt(3)};
            else return {p ? p->categoryName : std::string(), colorAt(p ? p->categoryID % kCount : 0)};
        },
        item);
}
