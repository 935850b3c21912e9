/*
 * Builds the tablet headline row in code with fixed frames on an 896 × 142 row; the owner then
 * fills the labels through the accessors. reloadSubviewFrameWithCateID has to run after the tag
 * and count texts are set, because it measures those texts to size the tag and to right-align the
 * count with its icon.
 */
#include "content/tablet/IPadMainTableViewCell.h"

#include "content/phone/CategoryPalette.h"
#include "data/QBUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetric.h"

std::shared_ptr<IPadMainTableViewCell> IPadMainTableViewCell::create() {
    // Every row uses kIdentifier, so all headline rows share one reuse identifier.
    auto cell = std::make_shared<IPadMainTableViewCell>(Token{}, kIdentifier);
    cell->build();
    return cell;
}

// What the layout file holds.
void IPadMainTableViewCell::build() {
    setFrame({0, 0, kRowWidth, kRowHeight});
    contentView()->setFrame({0, 0, kRowWidth, kRowHeight});
    setBackgroundColor(pf::Color::whiteColor());

    // ScaleFill stretches the picture to the 190 × 120 box, and clipping keeps it inside.
    m_logoImageView = pf::ImageView::create({10, 11, 190, 120});
    m_logoImageView->setContentMode(pf::ContentMode::ScaleFill);
    m_logoImageView->setClipsToBounds(true);
    contentView()->addSubview(m_logoImageView);

    m_titleLabel = pf::Label::create({215, 14, 660, 54});
    m_titleLabel->setFont(pf::Font::systemFont(20));
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setTextColor(QBUtil::colorWithRed(50, 50, 50));
    m_titleLabel->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(m_titleLabel);

    // The starting width of 40 is replaced with the measured text width by
    // reloadSubviewFrameWithCateID.
    m_cateLabel = pf::Label::create({215, 106, 40, 22});
    m_cateLabel->setFont(pf::Font::systemFont(14));
    m_cateLabel->setTextColor(pf::Color::whiteColor());
    m_cateLabel->setTextAlignment(pf::TextAlignment::Center);
    m_cateLabel->setClipsToBounds(true);
    contentView()->addSubview(m_cateLabel);

    m_commentImageView = pf::ImageView::create({780, 110, 16, 15});
    m_commentImageView->setImage(pf::Image::named(kCommentIconPicture));
    contentView()->addSubview(m_commentImageView);

    // The right edge, 801 + 75 = 876, is the anchor that reloadSubviewFrameWithCateID keeps while
    // it narrows the label to its text.
    m_commentLabel = pf::Label::create({801, 108, 75, 18});
    m_commentLabel->setFont(pf::Font::systemFont(14));
    m_commentLabel->setTextColor(pf::Color::gray());
    m_commentLabel->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(m_commentLabel);

    // A 1-point rule on the row's last line, inset 10 on each side.
    auto line = pf::View::create({10, kRowHeight - 1, kRowWidth - 20, 1});
    line->setBackgroundColor(QBUtil::colorWithRed(230, 230, 230));
    contentView()->addSubview(line);
}

void IPadMainTableViewCell::reloadSubviewFrameWithCateID(int cateID) {
    m_cateLabel->layer().setCornerRadius(3);
    m_cateLabel->setBackgroundColor(CategoryPalette::colorAt(cateID));
    const pf::Rect tag = m_cateLabel->frame();
    const double tagWidth = pf::TextMetric::width(m_cateLabel->text(), m_cateLabel->font());
    // Keeps x, y and height, and sets the width to the text width plus 5 on each side: text 28
    // wide gives a 38-wide tag.
    m_cateLabel->setFrame({tag.x(), tag.y(), tagWidth + 10, tag.height()});

    const pf::Rect count = m_commentLabel->frame();
    const double countWidth = pf::TextMetric::width(m_commentLabel->text(), m_commentLabel->font());
    // Since the new frame is right − countWidth wide countWidth, the right edge stays at 876 and
    // repeated calls give the same layout; a 30-wide count moves to x 846.
    const double right = count.x() + count.width();
    m_commentLabel->setFrame({right - countWidth, count.y(), countWidth, count.height()});
    const pf::Rect icon = m_commentImageView->frame();
    // The icon ends kIconGap before the text: x = 876 − 30 − 5 − 16 = 825 for a 30-wide count.
    m_commentImageView->setFrame({right - countWidth - kIconGap - icon.width(), icon.y(), icon.width(), icon.height()});
}
