/*
 * Builds the replied-topic row and resizes its boxes for each reply. The constructor lays out a
 * white box holding the replier, the time and a two-line reply label, with a grey topic box inside
 * it whose left-hand items shift on the tablet. replyHeight measures the reply for both rowHeight
 * and setInfo, clamping anything over 23 points to 43. setInfo then grows the white box and slides
 * the topic box down by that height. setSelected swaps the white box's colour for the row's grey.
 */
#include "forum/HuiFuTableViewCell.h"

#include "data/QBUtil.h"
#include "forum/ForumRowStyle.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

// Read in the constructor, on dequeue and in setInfo, so all three agree on the device.
bool huifuOnPad() { return pf::isPad(); }

} // namespace

HuiFuTableViewCell::HuiFuTableViewCell(Token token, const std::string& reuseIdentifier, double width)
    : pf::TableViewCell(token, pf::TableViewCellStyle::Default, reuseIdentifier), m_width(width) {
    // 155 is only the starting height; the table's real row height comes from rowHeight.
    setFrame({0, 0, width, 155});
    setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    const auto& content = contentView();
    m_userView = pf::View::create({0, 0, width, 145});
    m_userView->setName("userView");
    m_userView->setBackgroundColor(pf::Color::whiteColor());
    content->addSubview(m_userView);
    // The top rule is drawn only on the phone, and it spans the screen width rather than the row
    // width.
    if (!huifuOnPad()) {
        auto line = ForumRowStyle::makeLine({0, 0, pf::Environment::current().device().screenWidth, 1});
        m_userView->addSubview(line);
    }
    m_replierAvatar = ForumRowStyle::makeAvatar({14, 9, 34, 34});
    m_replierAvatar->setName("replierAvatar");
    m_userView->addSubview(m_replierAvatar);
    m_replierName = ForumRowStyle::makeLabel({63, 14, width, 13}, 13, 41, 41, 41);
    m_replierName->setName("replierName");
    m_userView->addSubview(m_replierName);
    m_replyTime = ForumRowStyle::makeLabel({63, 34, 200, 12}, 12, 163, 163, 163);
    m_replyTime->setName("replyTime");
    m_userView->addSubview(m_replyTime);
    // An empty frame for now; setInfo gives the reply label its frame once the text is measured.
    m_replyLabel = ForumRowStyle::makeLabel({}, 18, 0, 0, 0);
    m_replyLabel->setName("replyLabel");
    m_replyLabel->setNumberOfLines(2);
    m_userView->addSubview(m_replyLabel);

    // The topic box is inset 16 points on both sides, so at width 375 it is 343 wide.
    const double b = width - 32;
    const bool pad = huifuOnPad();
    m_postView = pf::View::create({16, 70, b, 65});
    m_postView->setName("PostView");
    m_postView->setBackgroundColor(QBUtil::colorWithRed(245, 245, 245));
    m_userView->addSubview(m_postView);
    // The tablet moves the title and the author avatar in to 32 from 10.
    m_titleLabel = ForumRowStyle::makeLabel({pad ? 32.0 : 10.0, 9, b - 20, 15}, 14, 64, 64, 64);
    m_titleLabel->setName("titleLabel");
    m_postView->addSubview(m_titleLabel);
    m_authorAvatar = ForumRowStyle::makeAvatar({pad ? 32.0 : 10.0, pad ? 31.0 : 34.0, 27, 27});
    m_authorAvatar->setName("authorAvatar");
    m_postView->addSubview(m_authorAvatar);
    // The counts are placed from the topic box's right edge: with b at 343 the praise icon is at
    // 209 and the comment icon at 272.
    m_praiseIcon = pf::ImageView::create({b - 134, 39, 15, 15});
    m_praiseIcon->setImage(pf::Image::named("user_Iphone_xihuan"));
    m_postView->addSubview(m_praiseIcon);
    m_praiseLabel = ForumRowStyle::makeLabel({b - 115, 39, 40, 14}, 12, 120, 124, 161);
    m_praiseLabel->setName("praiseLabel");
    m_praiseLabel->setTextAlignment(pf::TextAlignment::Left);
    m_postView->addSubview(m_praiseLabel);
    const double nameY = pad ? 38 : 41;
    // The name's width leaves 184 points for the counts to its right; setInfo rebuilds the same
    // width from the box frame.
    m_nameLabel = ForumRowStyle::makeLabel({pad ? 71.0 : 49.0, nameY, b - 184, 12}, 13, 134, 155, 163);
    m_nameLabel->setName("nameLabel");
    m_postView->addSubview(m_nameLabel);
    m_commentIcon = pf::ImageView::create({b - 71, nameY, 14, 14});
    m_commentIcon->setImage(pf::Image::named("user_iphone_comment"));
    m_postView->addSubview(m_commentIcon);
    m_commentLabel = ForumRowStyle::makeLabel({b - 53, nameY, 200, 14}, 12, 120, 124, 161);
    m_commentLabel->setName("commentLabel");
    m_postView->addSubview(m_commentLabel);
    // The mark shares the name's row height, left of the praise icon.
    m_pinnedMark = ForumRowStyle::makePinnedMark(m_praiseIcon->frame(), nameY);
    m_postView->addSubview(m_pinnedMark);
}

std::shared_ptr<HuiFuTableViewCell> HuiFuTableViewCell::create(const std::string& reuseIdentifier, double width) {
    return std::make_shared<HuiFuTableViewCell>(Token{}, reuseIdentifier, width);
}

std::shared_ptr<HuiFuTableViewCell> HuiFuTableViewCell::cellWithTableView(pf::TableView& table) {
    if (auto cell = std::dynamic_pointer_cast<HuiFuTableViewCell>(table.dequeueReusableCellWithIdentifier(kIdentifier)))
        return cell;
    return create(kIdentifier, huifuOnPad() ? 586 : pf::Environment::current().device().screenWidth);
}

double HuiFuTableViewCell::replyHeight(const HuiFuInfo& info, double measureWidth) {
    // The decoded reply is measured in the system font; an empty reply measures 0.
    const double h = ForumRowStyle::textHeight(ForumRowStyle::shownText(info.remark), 17, measureWidth);
    // Anything over one 23-point line becomes 43, the height of the two-line label; a 20-point
    // line stays 20.
    return h > 23 ? 43 : h;
}

double HuiFuTableViewCell::rowHeight(const HuiFuInfo& info, double width) {
    // Measured 20 points narrower than the row, the same width setInfo uses on the phone.
    const double h = replyHeight(info, width - 20);
    // A two-line reply gives 193; otherwise the result is 155 plus the line, so 20 gives 175 and
    // an empty reply gives 155.
    return h == 43 ? 193 : h + 155;
}

void HuiFuTableViewCell::setInfo(HuiFuInfo info) {
    m_info = std::move(info);
    const double w = m_width;
    // The tablet measures at a fixed 394, the phone at the row width less 20, so on the phone this
    // matches rowHeight.
    const double h = replyHeight(m_info, huifuOnPad() ? 394 : w - 20);
    const bool two = h == 43;
    // The white box becomes 165 high for a 20-point line and 183 for two lines.
    m_userView->setFrame({0, 0, w, h + (two ? 140 : 145)});
    ForumRowStyle::setAvatar(*m_replierAvatar, m_info.loginuserimgurl);
    m_replierName->setText(pf::text(m_info.loginusername));
    m_replyTime->setText(ForumRowStyle::timeText(m_info.commentdatetime));
    m_replyLabel->setFrame({16, 55, w - 32, h});
    m_replyLabel->setText(ForumRowStyle::shownText(m_info.remark));
    const pf::Rect post = m_postView->frame();
    // The topic box drops below the reply: y 90 for a 20-point line, 108 for two lines.
    m_postView->setFrame({post.x(), (two ? 65 : 70) + h, post.width(), post.height()});
    m_titleLabel->setText(ForumRowStyle::shownText(m_info.topictitle));
    ForumRowStyle::setAvatar(*m_authorAvatar, m_info.userimgurl);
    m_praiseLabel->setText(ForumRowStyle::praiseText(m_info.praisecount));
    m_nameLabel->setText(pf::text(m_info.username));
    m_commentLabel->setText(ForumRowStyle::repliedReplyText(m_info.commentcount));
    m_pinnedMark->setHidden(!pf::boolean(m_info.totopstatus));
    // Uses the box's current width less the 184 reserved in the constructor, so the cut starts
    // from the same name width.
    ForumRowStyle::fitNameBeforeMark(*m_nameLabel, m_postView->frame().width() - 184, *m_pinnedMark);
}

void HuiFuTableViewCell::setSelected(bool selected, bool animated) {
    // The base class updates its own selection state first.
    pf::TableViewCell::setSelected(selected, animated);
    // When selected, the white box takes the row's own grey so the whole row shows one colour;
    // deselecting restores white.
    m_userView->setBackgroundColor(selected ? backgroundColor() : pf::Color::whiteColor());
}
