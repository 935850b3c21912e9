/*
 * Builds the tablet news row in code; awakeFromNib then adjusts it, and fillWithItem fills it from
 * a content item each time the row is used. The remote picture is a QBWebViewWithImage placed
 * under the front button, and it is made again only when the item's url or guid differs from the
 * current one. A second count label and icon are created on the first fill, added to the cell
 * itself rather than its content view, and placed right-aligned under the picture.
 */
#include "content/tablet/IPadNewsCell.h"

#include "content/phone/ContentItemFields.h"
#include "data/QBUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetric.h"

namespace {
// Width shared by the cell, its content view and the front button.
constexpr double kPadCellWidth = 300;
constexpr const char* kPadCellPlaceholder = "ipad_news_placeholder";
} // namespace

std::shared_ptr<IPadNewsCell> IPadNewsCell::create(const std::string& identifier) {
    auto cell = std::make_shared<IPadNewsCell>(Token{}, identifier);
    cell->build();
    // awakeFromNib runs straight after build, so every row starts with the placeholder view hidden
    // and a half-point separator.
    cell->awakeFromNib();
    return cell;
}

// What the layout file holds.
void IPadNewsCell::build() {
    setFrame({0, 0, kPadCellWidth, kRowHeight});
    contentView()->setFrame({0, 0, kPadCellWidth, kRowHeight});

    // Placeholder view whose frame the remote picture later copies.
    m_newsImageView = pf::ImageView::create({15, 15, 270, 170});
    m_newsImageView->setImage(pf::Image::named(kPadCellPlaceholder));
    contentView()->addSubview(m_newsImageView);

    m_newsTitleLabel = pf::Label::create({15, 192, 270, 38});
    m_newsTitleLabel->setFont(pf::Font::systemFont(16));
    m_newsTitleLabel->setNumberOfLines(2);
    m_newsTitleLabel->setTextColor(QBUtil::colorWithRed(50, 50, 50));
    m_newsTitleLabel->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(m_newsTitleLabel);

    m_newsCommentIcon = pf::ImageView::create({15, 233, 14, 15});
    m_newsCommentIcon->setImage(pf::Image::named(kCountIcon));
    contentView()->addSubview(m_newsCommentIcon);

    m_newsCommentLabel = pf::Label::create({33, 233, 52, 15});
    m_newsCommentLabel->setFont(pf::Font::systemFont(13));
    m_newsCommentLabel->setTextColor(QBUtil::colorWithRed(138, 138, 138));
    m_newsCommentLabel->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(m_newsCommentLabel);

    m_separatorLine = pf::View::create({15, kRowHeight - 1, 270, 1});
    m_separatorLine->setBackgroundColor(QBUtil::colorWithRed(212, 212, 212));
    contentView()->addSubview(m_separatorLine);

    // Added last, the front button lies over every other subview and covers the whole row.
    m_frontButton = pf::Button::create(pf::ButtonType::Custom, {0, 0, kPadCellWidth, kRowHeight});
    m_frontButton->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(m_frontButton);
}

void IPadNewsCell::awakeFromNib() {
    // The placeholder view is hidden; the web picture drawn at its frame is what shows.
    m_newsImageView->setHidden(true);
    m_newsCommentLabel->setTextAlignment(pf::TextAlignment::Right);
    const pf::Rect line = m_separatorLine->frame();
    // The rule is thinned from 1 to 0.5 and stays at y 255.
    m_separatorLine->setFrame({line.x(), line.y(), line.width(), 0.5});
}

void IPadNewsCell::fillWithItem(const QBContentItem& item, bool showOwnCount) {
    const std::string url = ContentItemFields::imageUrl(item);
    const std::string guid = ContentItemFields::imageGuid(item);
    // A new picture view is made when there is none or when the url or guid differs; otherwise the
    // current view and whatever it has loaded are kept.
    if (!m_webImageView || m_webImageView->url() != url || m_webImageView->guid() != guid) {
        if (m_webImageView) m_webImageView->removeFromSuperview();
        m_webImageView = QBWebViewWithImage::initWithFrame(m_newsImageView->frame(), url, guid);
        m_webImageView->imageView()->setClipsToBounds(true);
        m_webImageView->imageView()->setContentMode(pf::ContentMode::ScaleFill);
        m_webImageView->startRequestImage();
        // Put under the front button, so taps over the picture still reach the button.
        contentView()->insertSubviewBelow(m_webImageView, m_frontButton.get());
    }
    // Copies the web view's current image into the hidden placeholder view.
    m_newsImageView->setImage(m_webImageView->imageView()->image());
    m_newsTitleLabel->setText(ContentItemFields::title(item));

    // The count text is the item's count followed by "评论".
    const std::string count = ContentItemFields::commentCount(item) + "评论";
    const pf::Font font = pf::Font::systemFont(13);
    // Measured with word wrap inside 120 × 15, so the label is at most 120 wide.
    const pf::Size size = pf::TextMetric::size(count, font, {120, 15}, pf::LineBreakMode::WordWrap);
    const pf::Rect picture = m_newsImageView->frame();
    // The count's right edge meets the picture's right edge at 15 + 270 = 285: a 50-wide text sits
    // at x 235, y 233.
    const pf::Rect countFrame{picture.x() + picture.width() - size.width, kCountTop, size.width, size.height};
    // Created on the first fill only; later fills just move the label and icon and set new text.
    if (!m_countLabel) {
        m_countLabel = pf::Label::create(countFrame);
        m_countLabel->setFont(font);
        m_countLabel->setTextAlignment(pf::TextAlignment::Right);
        m_countLabel->setBackgroundColor(pf::Color::clear());
        m_countLabel->setTextColor(QBUtil::colorWithRed(138, 138, 138));
        addSubview(m_countLabel);
        m_countIcon = pf::ImageView::create({});
        m_countIcon->setImage(pf::Image::named(kCountIcon));
        addSubview(m_countIcon);
    }
    m_countLabel->setFrame(countFrame);
    m_countLabel->setText(count);
    // The 14-wide icon starts 18 points left of the text, leaving a 4-point gap.
    m_countIcon->setFrame({countFrame.x() - kIconGap, countFrame.y(), 14, 15});
    // With showOwnCount false the built-in label is cleared, so a reused row keeps no count from
    // its previous item.
    m_newsCommentLabel->setText(showOwnCount ? count : std::string());

    // The front button's tag carries the item id for whoever handles its taps.
    m_frontButton->setTag(ContentItemFields::itemID(item));
    m_frontButton->setAccessibilityLabel(ContentItemFields::title(item));
    setBackgroundColor(pf::Color::clear());
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
}
