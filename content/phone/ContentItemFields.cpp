/*
 * Reads and writes the common fields of a QBContentItem by mapping each kind it can hold to
 * pointers into that kind's own members. fieldsOf visits the variant and returns those pointers. A
 * null held pointer gives all-null fields, which the readers turn into "" or 0 and setCommentCount
 * ignores. Each accessor calls fieldsOf anew.
 */
#include "content/phone/ContentItemFields.h"

#include <type_traits>

namespace {

// The pointers point into the held object and are valid only while it lives. count is non-const so
// that setCommentCount can write through it.
struct Fields {
    const std::string* title;
    const std::string* url;
    const std::string* guid;
    const int* id;
    const std::string* date;
    std::string* count;
};

Fields fieldsOf(const QBContentItem& item) {
    return std::visit(
        [](const auto& p) -> Fields {
            using T = typename std::decay_t<decltype(p)>::element_type;
            if (!p) return {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
            // The branch is chosen at compile time. Any kind other than the three named must have
            // item-prefixed members, or this will not compile.
            if constexpr (std::is_same_v<T, QBNews>)
                return {&p->newsTitle, &p->newsImageUrl, &p->newsImageGuid, &p->newsID, &p->newsDate, &p->commentCount};
            else if constexpr (std::is_same_v<T, QBVideo>)
                return {&p->videoTitle, &p->videoImageUrl, &p->videoImageGuid,
                        &p->videoID,    &p->videoDate,     &p->commentCount};
            else if constexpr (std::is_same_v<T, QBPoem>)
                return {&p->poemTitle, &p->poemImageUrl, &p->poemImageGuid, &p->poemID, &p->poemDate, &p->commentCount};
            else
                return {&p->itemTitle, &p->itemImageUrl, &p->itemImageGuid, &p->itemID, &p->itemDate, &p->commentCount};
        },
        item);
}

std::string valueOf(const std::string* field) { return field ? *field : std::string(); }

} // namespace

std::string ContentItemFields::title(const QBContentItem& item) { return valueOf(fieldsOf(item).title); }
std::string ContentItemFields::imageUrl(const QBContentItem& item) { return valueOf(fieldsOf(item).url); }
std::string ContentItemFields::imageGuid(const QBContentItem& item) { return valueOf(fieldsOf(item).guid); }
int ContentItemFields::itemID(const QBContentItem& item) {
    const int* id = fieldsOf(item).id;
    return id ? *id : 0;
}
std::string ContentItemFields::date(const QBContentItem& item) { return valueOf(fieldsOf(item).date); }
std::string ContentItemFields::commentCount(const QBContentItem& item) { return valueOf(fieldsOf(item).count); }
void ContentItemFields::setCommentCount(const QBContentItem& item, const std::string& count) {
    // The write goes through to the held object even though `item` is const; a null item changes
    // nothing.
    if (std::string* field = fieldsOf(item).count) *field = count;
}
