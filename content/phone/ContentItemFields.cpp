#include "content/phone/ContentItemFields.h"

#include <type_traits>

namespace {

struct Fields {
    const std::string* title;
    const std::string* url;
    const std::string* guid;
};

Fields fieldsOf(const QBContentItem& item) {
    return std::visit(
        [](const auto& p) -> Fields {
            using T = typename std::decay_t<decltype(p)>::element_type;
            if (!p) return {nullptr, nullptr, nullptr};
            if constexpr (std::is_same_v<T, QBNews>) return {&p->newsTitle, &p->newsImageUrl, &p->newsImageGuid};
            else if constexpr (std::is_same_v<T, QBVideo>)
                return {&p->videoTitle, &p->videoImageUrl, &p->videoImageGuid};
            else if constexpr (std::is_same_v<T, QBPoem>) return {&p->poemTitle, &p->poemImageUrl, &p->poemImageGuid};
            else return {&p->itemTitle, &p->itemImageUrl, &p->itemImageGuid};
        },
        item);
}

std::string valueOf(const std::string* field) { return field ? *field : std::string(); }

} // namespace

std::string ContentItemFields::title(const QBContentItem& item) { return valueOf(fieldsOf(item).title); }
std::string ContentItemFields::imageUrl(const QBContentItem& item) { return valueOf(fieldsOf(item).url); }
std::string ContentItemFields::imageGuid(const QBContentItem& item) { return valueOf(fieldsOf(item).guid); }
