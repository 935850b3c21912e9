/*
 * Static helpers that every forum row uses to turn entry values into display text and to build and
 * lay out the shared row pieces. Counts become text and times become row dates, and escaped texts
 * are passed to the server decoder only when needed. The pinned mark and the author name are sized
 * against each other, so a cell must create the mark, set whether it is hidden, and only then call
 * fitNameBeforeMark. removeTopic keeps a list's row vector and its table's section 0 in step.
 */
#include "forum/ForumRowStyle.h"

#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Every count helper reads through here: the value as an integer, cut to 32 bits, so all counts
// are formatted from the same int32_t.
int32_t forumCount(const pf::Value& v) { return static_cast<int32_t>(pf::integer(v)); }

} // namespace

std::string ForumRowStyle::praiseText(const pf::Value& praisecount) {
    const int32_t n = forumCount(praisecount);
    return n > 1000 ? "999+" : std::to_string(n);
}

std::string ForumRowStyle::topicReplyText(const pf::Value& commentcount) {
    const int32_t n = forumCount(commentcount);
    // Same cap as praiseText, with the reply suffix appended after either the number or the cap.
    return (n > 1000 ? std::string("999+") : std::to_string(n)) + "评论";
}

std::string ForumRowStyle::repliedReplyText(const pf::Value& commentcount) {
    // No cap here, so 1500 comes out as "1500评论".
    return std::to_string(forumCount(commentcount)) + "评论";
}

std::string ForumRowStyle::timeText(const pf::Value& millis) {
    // The server time text is parsed into a date first, then formatted for a row by the shared
    // utility.
    return QBUtil::rowTimeText(QBServer::dateFromServerTime(pf::text(millis)));
}

std::string ForumRowStyle::shownText(const pf::Value& text) {
    const std::string t = pf::text(text);
    // Texts without a backslash-u sequence skip the decoder; only those holding one go through
    // QBServer::shownText.
    if (t.find("\\u") == std::string::npos) return t;
    return QBServer::shownText(t);
}

double ForumRowStyle::textHeight(const std::string& text, double fontSize, double width) {
    // An empty text is 0 high without any layout call; the replied row relies on this 0 when it
    // sizes its boxes.
    if (text.empty()) return 0;
    return pf::TextMetric::layout(text, pf::Font::systemFont(fontSize), width).size.height;
}

namespace {

// Mark geometry shared by makePinnedMark and fitNameBeforeMark; the gap keeps the mark 5 points
// clear of both the praise icon and the name.
constexpr double kPinnedMarkWidth = 34;
constexpr double kPinnedMarkHeight = 16;
constexpr double kPinnedMarkGap = 5;

} // namespace

std::shared_ptr<pf::Label> ForumRowStyle::makePinnedMark(const pf::Rect& praiseIcon, double y) {
    // The right edge sits one gap left of the praise icon, so with the icon at x 300 the mark
    // spans 261 to 295.
    auto mark =
        pf::Label::create({praiseIcon.x() - kPinnedMarkGap - kPinnedMarkWidth, y, kPinnedMarkWidth, kPinnedMarkHeight});
    mark->setName("pinnedMark");
    mark->setText("置顶");
    mark->setTextColor(pf::Color::whiteColor());
    mark->setTextAlignment(pf::TextAlignment::Center);
    mark->setFont(pf::Font::systemFont(12));
    mark->setBackgroundColor(QBUtil::colorWithRed(108, 111, 139));
    mark->layer().setCornerRadius(3);
    mark->setClipsToBounds(true);
    // Starts hidden; each cell's setInfo shows it from totopstatus.
    mark->setHidden(true);
    return mark;
}

void ForumRowStyle::fitNameBeforeMark(pf::Label& name, double fullWidth, const pf::Label& mark) {
    pf::Rect f = name.frame();
    // Reset to the full width first, so a reused row whose mark has gone gets the whole width
    // back.
    f.size.width = fullWidth;
    // While the mark shows, the name ends one gap before it, clamped between 0 and the full width:
    // a name at x 52 and a mark at 261 give 204.
    if (!mark.isHidden()) f.size.width = std::max(0.0, std::min(fullWidth, mark.frame().x() - kPinnedMarkGap - f.x()));
    name.setFrame(f);
}

std::shared_ptr<pf::ImageView> ForumRowStyle::makeAvatar(const pf::Rect& frame) {
    auto avatar = pf::ImageView::create(frame);
    // A corner radius of half the width turns a square frame into a circle.
    avatar->layer().setCornerRadius(frame.width() / 2);
    avatar->setClipsToBounds(true);
    return avatar;
}

void ForumRowStyle::setAvatar(pf::ImageView& avatar, const pf::Value& url) {
    avatar.setImageWithURL(pf::text(url), pf::Image::named("user_header_default.png"));
}

std::shared_ptr<pf::Label> ForumRowStyle::makeLabel(const pf::Rect& frame, double fontSize, int red, int green,
                                                    int blue) {
    auto label = pf::Label::create(frame);
    label->setFont(pf::Font::systemFont(fontSize));
    label->setTextColor(QBUtil::colorWithRed(red, green, blue));
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

std::shared_ptr<pf::View> ForumRowStyle::makeLine(const pf::Rect& frame) {
    auto line = pf::View::create(frame);
    line->setName("separatorLine");
    line->setBackgroundColor(QBUtil::colorWithRed(220, 220, 220));
    return line;
}

void ForumRowStyle::layoutBadge(pf::Label& badge, const pf::Rect& slot, const pf::Value& count) {
    // The text is set first, so both the "0" test and the length test see the formatted count.
    badge.setText(std::to_string(forumCount(count)));
    // Only exactly zero hides the badge.
    badge.setHidden(badge.text() == "0");
    // Counts of three or more UTF-16 units, that is 100 and up, collapse to "...", which is itself
    // three characters.
    if (pf::utf16Length(badge.text()) >= 3) badge.setText("...");
    const size_t chars = pf::utf16Length(badge.text());
    badge.setFrame(slot);
    // The fitted width plus 6 points per character, so a two-digit count measuring 14 becomes 26
    // wide.
    double width = badge.sizeThatFits({1e7, slot.height()}).width + 6.0 * static_cast<double>(chars);
    // One character gets a width equal to the height, which the half-height radius below draws as
    // a circle.
    if (chars == 1) width = slot.height();
    // Centred horizontally on the slot's middle, keeping the slot's y and height.
    badge.setFrame({slot.midX() - width / 2, slot.y(), width, slot.height()});
    badge.layer().setCornerRadius(slot.height() / 2);
}

void ForumRowStyle::removeTopic(std::vector<pf::Value>& rows, pf::TableView& table, int64_t topicid) {
    for (size_t i = 0; i < rows.size(); ++i) {
        // Only the first entry carrying the id is removed; integerAt reads each entry's topicid as
        // a number.
        if (pf::integerAt(rows[i], "topicid") != topicid) continue;
        // The vector entry goes before the table row, so the row count the table asks for already
        // matches.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        table.deleteRowsAtIndexPaths({pf::IndexPath{0, static_cast<int>(i)}}, pf::TableViewRowAnimation::Left);
        return;
    }
}
