#pragma once
// Turns the content server's list replies into models. Stateless: each call reads a reply
// the caller has already checked for "result" 1000 and returns new records. The reply's
// "method" chooses the kind of list. Any shape of reply gives empty results, never a throw.
#include "data/QBBiZhi.h"
#include "data/QBCategory.h"
#include "data/QBContentItem.h"
#include "data/QBStage.h"
#include "data/QBTouPiao.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

// The dictionary answer of the item lists: the records of the reply's "list" and of its
// "lunbolist" (the carousel), and for "vidios" the reply's "specialthemelist" unchanged.
struct QBItemLists {
    QBContentList itemlist;
    QBContentList carousellist;
    std::optional<pf::Value> specialthemelist;
};

using QBCategoryList = std::vector<QBCategory>;
using QBTouPiaoList = std::vector<QBTouPiao>;
using QBBiZhiList = std::vector<QBBiZhi>;

// By "method": "category" a QBCategoryList; "contents", "news", "vidios" and "others" a
// QBItemLists; "poems" one QBContentList (the carousel entries last); "video" one
// QBContentList of videos; "vote" a QBTouPiaoList;
// "paper" a QBBiZhiList; "stagecount" QBStageDays; any other method nothing (monostate).
using QBParsedContent =
    std::variant<std::monostate, QBCategoryList, QBItemLists, QBContentList, QBTouPiaoList, QBBiZhiList, QBStageDays>;

class QBParser {
public:
    static QBParsedContent parseDataWithContent(const pf::Value& content);
    // The reply's "list": category 1 all news, 2 all videos, 3 all poems, 0 each entry by its
    // own "categoryid", any other id all generic items.
    static QBContentList parseSearchResultWithContent(const pf::Value& content, int categroyID);
    // A server time: milliseconds since 1970 in a text, non-digits stripped at both ends.
    // Seconds since 1970; an empty text gives the epoch.
    static double dateFromJsonStr(std::string_view str);
};
