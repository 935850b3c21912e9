#include "microblog/WeiboText.h"

#include "data/QBUtil.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <unordered_map>

std::shared_ptr<pf::RichTextLabel> WeiboText::parseText(std::string_view text, const pf::Rect& frame,
                                                        const pf::Font& font,
                                                        std::weak_ptr<pf::RichTextLabelDelegate> delegate) {
    return parseText(text, frame, font, std::move(delegate), QBUtil::faceTable());
}

std::shared_ptr<pf::RichTextLabel> WeiboText::parseText(std::string_view text, const pf::Rect& frame,
                                                        const pf::Font& font,
                                                        std::weak_ptr<pf::RichTextLabelDelegate> delegate,
                                                        const pf::Value& faceTable) {
    auto label = pf::RichTextLabel::create(frame);
    label->setLineSpacing(kLineSpacing);
    label->setFont(font);
    label->setDelegate(std::move(delegate));
    label->setText(QBUtil::markupForText(text, faceTable));
    label->setFrame({frame.origin, {frame.width(), label->optimumSize().height}});
    return label;
}

double WeiboText::textHeight(std::string_view text, double width, const pf::Font& font) {
    // Reposts of one status share its text and a reload brings the same texts again: each is
    // marked up and laid out once per width and font.
    using Heights = std::unordered_map<std::string, double>;
    auto heights =
        pf::Environment::current().shared<Heights>("WeiboText.heights", [] { return std::make_shared<Heights>(); });
    std::string key = std::to_string(width) + ' ' + font.describe() + '\n';
    key += text;
    if (auto found = heights->find(key); found != heights->end()) return found->second;
    const double height =
        pf::RichTextLabel::heightOfMarkup(QBUtil::markupForText(text, QBUtil::faceTable()), font, kLineSpacing, width);
    if (heights->size() >= kMeasuredTexts) heights->clear();
    heights->emplace(std::move(key), height);
    return height;
}

std::optional<double> WeiboText::parseCreatedAt(std::string_view createdAt) {
    return pf::DateFormatter::shared("EEE MMM dd HH:mm:ss ZZZ yyyy", "en_CN").parse(createdAt);
}

std::string WeiboText::dateText(std::string_view createdAt) {
    const auto date = parseCreatedAt(createdAt);
    return date ? QBUtil::compareDate(*date) : std::string();
}
