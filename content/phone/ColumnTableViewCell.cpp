/*
 * Creates the card, picture and title views once in create, and only positions them in
 * layoutSubviews, so the frames follow the content view's size. setInfo keeps the record and fills
 * the two views.
 */
#include "content/phone/ColumnTableViewCell.h"

#include "data/QBUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {
// The card's margins and the title band below the picture.
constexpr double kColumnCellCardInset = 10;
constexpr double kColumnCellTitleHeight = 50;
} // namespace

std::shared_ptr<ColumnTableViewCell> ColumnTableViewCell::create() {
    auto cell = std::make_shared<ColumnTableViewCell>(Token{}, kReuseIdentifier);
    cell->m_BackgroundView = pf::View::create();
    cell->m_BackgroundView->setName("columnCard");
    cell->m_VideoImageView = pf::ImageView::create();
    cell->m_VideoImageView->setContentMode(pf::ContentMode::ScaleFill);
    cell->m_VideoImageView->setClipsToBounds(true);
    cell->m_VideTitleLable = pf::Label::create();
    cell->m_VideTitleLable->setFont(pf::Font::systemFont(15));
    cell->m_VideTitleLable->setTextColor(QBUtil::colorWithRed(45, 45, 45));
    cell->m_VideTitleLable->setNumberOfLines(2);
    cell->m_VideTitleLable->setBackgroundColor(pf::Color::clear());
    cell->m_BackgroundView->addSubview(cell->m_VideoImageView);
    cell->m_BackgroundView->addSubview(cell->m_VideTitleLable);
    cell->contentView()->addSubview(cell->m_BackgroundView);
    return cell;
}

void ColumnTableViewCell::layoutSubviews() {
    // The base layout runs first so that contentView() has its final bounds.
    pf::TableViewCell::layoutSubviews();
    const pf::Rect b = contentView()->bounds();
    const double cardWidth = b.width() - 2 * kColumnCellCardInset;
    // The card is inset on the left, right and top but reaches the bottom. With bounds 320 × 250
    // it is {10, 10, 300, 240}.
    m_BackgroundView->setFrame({kColumnCellCardInset, kColumnCellCardInset, cardWidth, b.height() - kColumnCellCardInset});
    // In that case the picture is 250 − 10 − 50 = 190 high. It is clamped at 0 for rows shorter
    // than 60.
    const double pictureHeight = std::max(0.0, b.height() - kColumnCellCardInset - kColumnCellTitleHeight);
    m_VideoImageView->setFrame({0, 0, cardWidth, pictureHeight});
    m_VideTitleLable->setFrame({10, pictureHeight, cardWidth - 20, kColumnCellTitleHeight});
}

void ColumnTableViewCell::setInfo(const ColumnInfo& info) {
    m_info = info;
    // An empty URL clears the picture, so a reused cell does not keep the previous row's picture.
    if (!info.attachmentimgurl.empty()) m_VideoImageView->setImageWithURL(info.attachmentimgurl);
    else m_VideoImageView->setImage(nullptr);
    m_VideTitleLable->setText(info.contentstitle);
}
