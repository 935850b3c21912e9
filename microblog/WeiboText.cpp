/*
 * Turns status texts into rich-text labels and heights, and creation times into display text.
 * Markups and heights are cached in maps shared through the current environment. Each map is
 * emptied whole when it reaches kMeasuredTexts entries. Measuring a row when its reply comes and
 * building its label when it shows therefore reuse one markup.
 */
#include "microblog/WeiboText.h"

#include "data/QBUtil.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <unordered_map>

namespace {

// The markup of a status text with the bundle's faces. A list measures a text when its reply
// comes and builds its label when the row shows: the markup is made once for both.
std::string weiboTextMarkup(std::string_view text) {
    using Markups = std::unordered_map<std::string, std::string>;
    // The map is made on first use and then found by its name for each later call.
    auto markups =
        pf::Environment::current().shared<Markups>("WeiboText.markups", [] { return std::make_shared<Markups>(); });
    std::string key(text);
    if (auto found = markups->find(key); found != markups->end()) return found->second;
    std::string markup = QBUtil::markupForText(text, QBUtil::faceTable());
    // A full map is emptied at once rather than trimmed, and the new markup starts the fresh map.
    if (markups->size() >= WeiboText::kMeasuredTexts) markups->clear();
    markups->emplace(std::move(key), markup);
    return markup;
}

std::shared_ptr<pf::RichTextLabel> weiboTextLabel(std::string markup, const pf::Rect& frame, const pf::Font& font,
                                                  std::weak_ptr<pf::RichTextLabelDelegate> delegate) {
    auto label = pf::RichTextLabel::create(frame);
    label->setLineSpacing(WeiboText::kLineSpacing);
    label->setFont(font);
    label->setDelegate(std::move(delegate));
    label->setText(std::move(markup));
    // The label keeps its origin and width and takes the height its laid-out text needs.
    label->setFrame({frame.origin, {frame.width(), label->optimumSize().height}});
    return label;
}

} // namespace

std::shared_ptr<pf::RichTextLabel> WeiboText::parseText(std::string_view text, const pf::Rect& frame,
                                                        const pf::Font& font,
                                                        std::weak_ptr<pf::RichTextLabelDelegate> delegate) {
    return weiboTextLabel(weiboTextMarkup(text), frame, font, std::move(delegate));
}

std::shared_ptr<pf::RichTextLabel> WeiboText::parseText(std::string_view text, const pf::Rect& frame,
                                                        const pf::Font& font,
                                                        std::weak_ptr<pf::RichTextLabelDelegate> delegate,
                                                        const pf::Value& faceTable) {
    // A caller's face table bypasses the cache, whose key is the text alone.
    return weiboTextLabel(QBUtil::markupForText(text, faceTable), frame, font, std::move(delegate));
}

double WeiboText::textHeight(std::string_view text, double width, const pf::Font& font) {
    // Reposts of one status share its text and a reload brings the same texts again: each is
    // marked up and laid out once per width and font.
    using Heights = std::unordered_map<std::string, double>;
    auto heights =
        pf::Environment::current().shared<Heights>("WeiboText.heights", [] { return std::make_shared<Heights>(); });
    // The key joins width, font and text. Width 300 gives "300.000000 ", then the font's
    // description and a newline before the text, so equal texts at other widths or fonts are
    // measured apart.
    std::string key = std::to_string(width) + ' ' + font.describe() + '\n';
    key += text;
    if (auto found = heights->find(key); found != heights->end()) return found->second;
    // The height is measured from the same cached markup that parseText uses for the label.
    const double height = pf::RichTextLabel::heightOfMarkup(weiboTextMarkup(text), font, kLineSpacing, width);
    if (heights->size() >= kMeasuredTexts) heights->clear();
    heights->emplace(std::move(key), height);
    return height;
}

std::optional<double> WeiboText::parseCreatedAt(std::string_view createdAt) {
    return pf::DateFormatter::shared("EEE MMM dd HH:mm:ss ZZZ yyyy", "en_CN").parse(createdAt);
}

std::string WeiboText::dateText(std::string_view createdAt) {
    const auto date = parseCreatedAt(createdAt);
    // A time that does not parse gives an empty string.
    return date ? QBUtil::compareDate(*date) : std::string();
}
