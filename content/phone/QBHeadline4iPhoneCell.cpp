/*
 * Extends the phone item cell with a coloured category label over the picture and, on request, a
 * bold 15-point title.
 */
#include "content/phone/QBHeadline4iPhoneCell.h"

#include "content/phone/CategoryPalette.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<QBHeadline4iPhoneCell> QBHeadline4iPhoneCell::create(double width, bool boldTitle) {
    auto cell = std::make_shared<QBHeadline4iPhoneCell>(Token{}, kReuseIdentifier);
    cell->m_boldTitle = boldTitle;
    // build lays out the base cell's views first; everything after adjusts them.
    cell->build(width);
    // The picture lies where the placeholder was; the placeholder is not shown.
    cell->itemImageView()->setHidden(true);
    cell->m_itemCateLabel = pf::Label::create({136, 74, 40, 15});
    cell->m_itemCateLabel->setFont(pf::Font::systemFont(11));
    cell->m_itemCateLabel->setTextColor(pf::Color::whiteColor());
    cell->m_itemCateLabel->setTextAlignment(pf::TextAlignment::Center);
    cell->m_itemCateLabel->setClipsToBounds(true);
    cell->m_itemCateLabel->layer().setCornerRadius(3);
    // Inserted below the front button so the button stays on top.
    cell->contentView()->insertSubviewBelow(cell->m_itemCateLabel, cell->frontButton().get());
    return cell;
}

void QBHeadline4iPhoneCell::fillWithItem(const QBContentItem& item, bool isNew) {
    // The base fill runs first; the category text and colour are added afterwards.
    QBItem4iPhoneCell::fillWithItem(item, isNew);
    const CategoryTag tag = CategoryPalette::tagFor(item);
    m_itemCateLabel->setText(tag.text);
    m_itemCateLabel->setBackgroundColor(tag.color);
}

void QBHeadline4iPhoneCell::styleTitle() {
    // Without boldTitle the font set by the base cell stays.
    if (m_boldTitle) itemTitleLabel()->setFont(pf::Font::boldSystemFont(15));
}
