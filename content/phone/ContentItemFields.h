#pragma once
// The fields every kind of content item has under its own names, read alike.
#include "data/QBContentItem.h"

#include <string>

class ContentItemFields {
public:
    static std::string title(const QBContentItem& item);
    static std::string imageUrl(const QBContentItem& item);
    static std::string imageGuid(const QBContentItem& item);
    static int itemID(const QBContentItem& item);
    static std::string date(const QBContentItem& item);
    static std::string commentCount(const QBContentItem& item);
    static void setCommentCount(const QBContentItem& item, const std::string& count);
};
