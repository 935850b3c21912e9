#pragma once
// The fields every kind of content item has under its own names, read alike.
#include "data/QBContentItem.h"

#include <string>

class ContentItemFields {
public:
    static std::string title(const QBContentItem& item);
    static std::string imageUrl(const QBContentItem& item);
    static std::string imageGuid(const QBContentItem& item);
};
