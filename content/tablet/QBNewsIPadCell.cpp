/*
 * Builds a fixed-size tablet row for one news article and fills it. initWithReuseIdentifier
 * dresses the row through dressPadRow. It then stacks a two-line title label, a date label and a
 * bottom separator under the picture rectangle kNewsPadPicture, each aligned to the picture's x
 * and width. setNews hands the picture URL and guid to placePadRowPicture along with the
 * m_webImageView slot, then sets the two texts.
 */
#include "content/tablet/QBNewsIPadCell.h"

#include "content/tablet/PadRow.h"
#include "data/QBUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace {
const pf::Rect kNewsPadPicture{26, 14, 211, 141};
} // namespace

std::shared_ptr<QBNewsIPadCell> QBNewsIPadCell::initWithReuseIdentifier(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<QBNewsIPadCell>(Token{}, reuseIdentifier);
    dressPadRow(*cell, kRowWidth, kRowHeight);
    const double x = kNewsPadPicture.x();
    const double width = kNewsPadPicture.width();
    // The title starts 8 points below the picture, at 14 + 141 + 8 = 163, and is 40 high for two
    // lines of 16-point text.
    cell->m_titleLabel = pf::Label::create({x, kNewsPadPicture.maxY() + 8, width, 40});
    cell->m_titleLabel->setFont(pf::Font::systemFont(16));
    cell->m_titleLabel->setNumberOfLines(2);
    cell->m_titleLabel->setBackgroundColor(pf::Color::clear());
    cell->contentView()->addSubview(cell->m_titleLabel);
    // The date sits 4 points below the title's bottom, at 163 + 40 + 4 = 207.
    cell->m_dateLabel = pf::Label::create({x, cell->m_titleLabel->frame().maxY() + 4, width, 15});
    cell->m_dateLabel->setFont(pf::Font::systemFont(13));
    cell->m_dateLabel->setTextColor(QBUtil::colorWithRed(138, 138, 138));
    cell->m_dateLabel->setBackgroundColor(pf::Color::clear());
    cell->contentView()->addSubview(cell->m_dateLabel);
    // A half-point line flush with the row's bottom edge, at 232 - 0.5.
    cell->m_separatorLine = pf::View::create({x, kRowHeight - 0.5, width, 0.5});
    cell->m_separatorLine->setBackgroundColor(QBUtil::colorWithRed(212, 212, 212));
    cell->contentView()->addSubview(cell->m_separatorLine);
    return cell;
}

void QBNewsIPadCell::setNews(const QBNews& news) {
    placePadRowPicture(m_webImageView, *contentView(), kNewsPadPicture, news.newsImageUrl, news.newsImageGuid);
    m_titleLabel->setText(news.newsTitle);
    m_dateLabel->setText(news.newsDate);
}
