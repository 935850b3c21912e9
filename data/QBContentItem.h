#pragma once
// One entry of a content list: a news article, a video, a poem or an item of another
// category, as the parser chose by the entry's category. Shared, unlike the other models:
// the article screen sets the comment count on the very item the home lists (the headline
// carousel too) hold and show again.
#include "data/QBItem.h"
#include "data/QBNews.h"
#include "data/QBPoem.h"
#include "data/QBVideo.h"

#include <memory>
#include <variant>
#include <vector>

using QBContentItem =
    std::variant<std::shared_ptr<QBNews>, std::shared_ptr<QBVideo>, std::shared_ptr<QBPoem>, std::shared_ptr<QBItem>>;
using QBContentList = std::vector<QBContentItem>;
