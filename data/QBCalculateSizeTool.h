#pragma once
// Row heights of the two forum lists of a user's topics: published topics and replies.
#include "platform/foundation/Value.h"

class QBCalculateSizeTool {
public:
    // "topictitle" (system 18) and "topiccontent" (system 15), decoded when they hold "\u".
    static double calculateFabiaoCellHeightWithDict(const pf::Value& dict);
    // "remark" (system 17), decoded the same way.
    static double calculateHuifuCellHeightWithDict(const pf::Value& dict);
};
