#pragma once
// The article text size of both devices: kept in the user defaults under "fontsize", moved
// by steps of 5 points up to 30 and down to 10, and given to an article's web view through
// the style rule of the article page's own script.
#include "platform/Forward.h"

#include <optional>

class ArticleFontSize {
public:
    static constexpr const char* kKey = "fontsize";

    // The size kept, else `size`.
    static int stored(int size);
    // Kept for the next articles; a failed write leaves it in memory only.
    static void store(int size);
    // One step bigger or smaller; nullopt at either end.
    static std::optional<int> bigger(int size);
    static std::optional<int> smaller(int size);
    static void apply(pf::WebView& webView, int size);
};
