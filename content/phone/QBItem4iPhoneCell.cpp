/*
 * Builds the phone list's content row and refills it for each item. create makes the cell and
 * calls build, which lays out everything once: a white rounded card, a placeholder picture, the
 * title, the comment count, a clear full-row button and the hidden new mark. fillWithItem then
 * rebuilds the web picture only when the item's image address or guid differs, sets the texts and
 * the button's tag, and calls the styleTitle hook. The base hook does nothing.
 */
#include "content/phone/QBItem4iPhoneCell.h"

#include "content/phone/ContentItemFields.h"
#include "data/QBUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<QBItem4iPhoneCell> QBItem4iPhoneCell::create(double width) {
    auto cell = std::make_shared<QBItem4iPhoneCell>(Token{}, kReuseIdentifier);
    cell->build(width);
    return cell;
}

void QBItem4iPhoneCell::build(double width) {
    setFrame({0, 0, width, kRowHeight});
    contentView()->setFrame({0, 0, width, kRowHeight});
    // The card is inset 8 points at each side and 5 at the top, and ends 3 points above the row's
    // bottom. At width 320 it is {8, 5, 304, 95}, ending at 100 of 103.
    auto card = pf::View::create({8, 5, width - 16, kRowHeight - 8});
    card->setBackgroundColor(pf::Color::whiteColor());
    card->layer().setCornerRadius(3);
    contentView()->addSubview(card);

    // This placeholder stays in place, and its frame is reused for every web picture laid over it.
    m_itemImageView = pf::ImageView::create({16, 13, 110, 77});
    m_itemImageView->setImage(pf::Image::named(kPlaceholderPicture));
    contentView()->addSubview(m_itemImageView);

    // The title runs from x 136 to 16 points short of the right edge, so a 320-wide row gives it
    // 168 points.
    m_itemTitleLabel = pf::Label::create({136, 13, width - 152, 44});
    m_itemTitleLabel->setFont(pf::Font::systemFont(16));
    m_itemTitleLabel->setNumberOfLines(2);
    m_itemTitleLabel->setTextColor(QBUtil::colorWithRed(50, 50, 50));
    m_itemTitleLabel->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(m_itemTitleLabel);

    // width - 106 + 90 puts the right-aligned count's end 16 points from the edge, in line with
    // the title.
    m_itemCommentCountLabel = pf::Label::create({width - 106, 74, 90, 14});
    m_itemCommentCountLabel->setFont(pf::Font::systemFont(12));
    m_itemCommentCountLabel->setTextColor(pf::Color::lightGray());
    m_itemCommentCountLabel->setTextAlignment(pf::TextAlignment::Right);
    m_itemCommentCountLabel->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(m_itemCommentCountLabel);

    // Added after the labels and the picture, so it lies over them and receives every tap on the
    // row.
    m_frontButton = pf::Button::create(pf::ButtonType::Custom, {0, 0, width, kRowHeight});
    m_frontButton->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(m_frontButton);

    m_itemIsNewIcon = pf::ImageView::create({8, 5, 26, 13});
    m_itemIsNewIcon->setImage(pf::Image::named(kNewPicture));
    m_itemIsNewIcon->setHidden(true);
    contentView()->addSubview(m_itemIsNewIcon);

    setBackgroundColor(pf::Color::clear());
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
}

void QBItem4iPhoneCell::styleTitle() {}

void QBItem4iPhoneCell::fillWithItem(const QBContentItem& item, bool isNew) {
    const std::string url = ContentItemFields::imageUrl(item);
    const std::string guid = ContentItemFields::imageGuid(item);
    // A reused row showing the same picture keeps its loaded view instead of requesting it again.
    if (!m_webImageView || m_webImageView->url() != url || m_webImageView->guid() != guid) {
        if (m_webImageView) m_webImageView->removeFromSuperview();
        m_webImageView = QBWebViewWithImage::initWithFrame(m_itemImageView->frame(), url, guid);
        m_webImageView->imageView()->setClipsToBounds(true);
        m_webImageView->imageView()->setContentMode(pf::ContentMode::ScaleFill);
        m_webImageView->startRequestImage();
        // Inserted under the front button so taps still land on it; the new mark is raised again
        // below.
        contentView()->insertSubviewBelow(m_webImageView, m_frontButton.get());
    }
    // A newly inserted web picture would otherwise cover the mark.
    contentView()->bringSubviewToFront(m_itemIsNewIcon.get());
    m_itemTitleLabel->setText(ContentItemFields::title(item));
    m_itemCommentCountLabel->setText(ContentItemFields::commentCount(item) + "评论");
    m_frontButton->setTag(ContentItemFields::itemID(item));
    m_frontButton->setAccessibilityLabel(ContentItemFields::title(item));
    // Runs after the title text is set, so a subclass can restyle the finished label.
    styleTitle();
    m_itemIsNewIcon->setHidden(!isNew);
}
