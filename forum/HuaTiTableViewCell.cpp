/*
 * Builds the general-list topic row once at a fixed width and refills it from a HuaTiInfo. The
 * constructor lays out the title, avatar, name, praise and comment icons with their counts, the
 * pinned mark and a separator, placing the right-hand group from the row width. setInfo changes
 * only the texts, the avatar image and the mark's visibility, then refits the name against the
 * mark, using the name width kept from construction.
 */
#include "forum/HuaTiTableViewCell.h"

#include "forum/ForumRowStyle.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <utility>

HuaTiTableViewCell::HuaTiTableViewCell(Token token, const std::string& reuseIdentifier, double width)
    : pf::TableViewCell(token, pf::TableViewCellStyle::Default, reuseIdentifier) {
    const double w = width;
    setFrame({0, 0, w, kHeight});
    const auto& content = contentView();
    m_titleLabel = ForumRowStyle::makeLabel({15, 15, w - 30, 20}, 18, 41, 41, 41);
    m_titleLabel->setName("titleLabel");
    content->addSubview(m_titleLabel);
    m_avatar = ForumRowStyle::makeAvatar({15, 45, 25, 25});
    m_avatar->setName("avatar");
    content->addSubview(m_avatar);
    // A third of the row width, kept because fitNameBeforeMark needs the uncut width on every
    // refill.
    m_nameWidth = w / 3;
    m_nameLabel = ForumRowStyle::makeLabel({52, 49, m_nameWidth, 20}, 12.5, 134, 155, 163);
    m_nameLabel->setName("nameLabel");
    content->addSubview(m_nameLabel);
    // The count group is anchored to the right edge: at width 375 the praise icon sits at 230 and
    // the comment label at 316.
    auto praiseIcon = pf::ImageView::create({w - 145, 47, 17, 17});
    praiseIcon->setImage(pf::Image::named("user_Iphone_xihuan"));
    content->addSubview(praiseIcon);
    m_praiseLabel = ForumRowStyle::makeLabel({w - 124, 49, 40, 15}, 13, 123, 127, 163);
    m_praiseLabel->setName("praiseLabel");
    m_praiseLabel->setTextAlignment(pf::TextAlignment::Left);
    content->addSubview(m_praiseLabel);
    auto commentIcon = pf::ImageView::create({w - 80, 47, 17, 17});
    commentIcon->setImage(pf::Image::named("user_iphone_comment"));
    content->addSubview(commentIcon);
    m_commentLabel = ForumRowStyle::makeLabel({w - 59, 49, 200, 15}, 13, 123, 127, 163);
    m_commentLabel->setName("commentLabel");
    content->addSubview(m_commentLabel);
    // Built from the praise icon's frame, so the mark lands just left of it at the name's y of 49.
    m_pinnedMark = ForumRowStyle::makePinnedMark(praiseIcon->frame(), 49);
    content->addSubview(m_pinnedMark);
    m_lineView = ForumRowStyle::makeLine({0, 85, w, 1});
    content->addSubview(m_lineView);
    // The locals are moved into members last, because the praise icon's frame was still needed for
    // the mark above.
    m_praiseIcon = std::move(praiseIcon);
    m_commentIcon = std::move(commentIcon);
}

std::shared_ptr<HuaTiTableViewCell> HuaTiTableViewCell::create(const std::string& reuseIdentifier, double width) {
    return std::make_shared<HuaTiTableViewCell>(Token{}, reuseIdentifier, width);
}

std::shared_ptr<HuaTiTableViewCell> HuaTiTableViewCell::cellWithTableView(pf::TableView& table) {
    // A dequeued cell of another class fails the cast, and a new row is built instead.
    if (auto cell = std::dynamic_pointer_cast<HuaTiTableViewCell>(table.dequeueReusableCellWithIdentifier(kIdentifier)))
        return cell;
    return create(kIdentifier, pf::isPad() ? 590 : pf::Environment::current().device().screenWidth);
}

void HuaTiTableViewCell::setInfo(HuaTiInfo info) {
    m_info = std::move(info);
    // The title goes through shownText so that escaped sequences are decoded.
    m_titleLabel->setText(ForumRowStyle::shownText(m_info.topictitle));
    ForumRowStyle::setAvatar(*m_avatar, m_info.userimgurl);
    m_nameLabel->setText(pf::text(m_info.username));
    m_praiseLabel->setText(ForumRowStyle::praiseText(m_info.praisecount));
    m_commentLabel->setText(ForumRowStyle::topicReplyText(m_info.commentcount));
    // Any true totopstatus shows the mark; this must happen before the name is fitted, because the
    // fit reads the mark's hidden state.
    m_pinnedMark->setHidden(!pf::boolean(m_info.totopstatus));
    ForumRowStyle::fitNameBeforeMark(*m_nameLabel, m_nameWidth, *m_pinnedMark);
}
