/*
 * Builds one poem row in code. The row is a cell 10 points taller than a fixed 302×62 white card.
 * The card is centred across the row and holds the remote picture, a wrapped title, an author
 * caption with the authors, and the date at its lower right. The picture request starts as soon as
 * the cell is built.
 */
#include "content/phone/QBPoemCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetric.h"

namespace {
constexpr double kPoemCardWidth = 302;
constexpr double kPoemCardHeight = 62;

// Shared style for the three small captions on the card: 12-point grey text on a clear background.
std::shared_ptr<pf::Label> greyLabel(const pf::Rect& frame, const std::string& text) {
    auto label = pf::Label::create(frame);
    label->setText(text);
    label->setTextColor(pf::Color::gray());
    label->setFont(pf::Font::systemFont(12));
    label->setBackgroundColor(pf::Color::clear());
    return label;
}
} // namespace

std::shared_ptr<QBPoemCell> QBPoemCell::initWithStyle(pf::TableViewCellStyle style,
                                                      const std::string& reuseIdentifier, const QBPoem& poem,
                                                      double width) {
    auto cell = std::make_shared<QBPoemCell>(Token{}, style, reuseIdentifier);
    cell->setFrame({0, 0, width, kPoemCardHeight + 10});
    cell->contentView()->setFrame({0, 0, width, kPoemCardHeight + 10});
    // Centres the card across the row: for a 320-wide row, x = (320 − 302) / 2 = 9. It starts 10
    // below the top, which is the 10 added to the cell's height.
    auto card = pf::View::create({(width - kPoemCardWidth) / 2, 10, kPoemCardWidth, kPoemCardHeight});
    card->setBackgroundColor(pf::Color::whiteColor());
    card->layer().setShadowColor(pf::Color::black());
    card->layer().setShadowOpacity(0.1);
    card->layer().setShadowOffset({0, 0});
    cell->contentView()->addSubview(card);
    cell->m_cardView = card;

    cell->m_poemImageView = QBWebViewWithImage::initWithFrame({5, 6, 72, 50}, poem.poemImageUrl, poem.poemImageGuid);
    cell->m_poemImageView->startRequestImage();
    card->addSubview(cell->m_poemImageView);

    const pf::Font titleFont = pf::Font::systemFont(14);
    // The title frame is measured from the text, wrapping inside a box of at most 210×35, so the
    // label is never taller than 35 however long the title is.
    const pf::Size titleSize = pf::TextMetric::size(poem.poemTitle, titleFont, {210, 35}, pf::LineBreakMode::WordWrap);
    auto title = pf::Label::create({85, 5, titleSize.width, titleSize.height});
    title->setNumberOfLines(0);
    title->setFont(titleFont);
    title->setText(poem.poemTitle);
    title->setBackgroundColor(pf::Color::clear());
    card->addSubview(title);

    card->addSubview(greyLabel({85, 44, 36, 12}, kAuthorCaption));
    const pf::Size authorSize = pf::TextMetric::size(poem.poemAuthors, pf::Font::systemFont(12), {96, 12},
                                                     pf::LineBreakMode::WordWrap);
    // The authors start right after the 36-wide caption, at x = 85 + 36 = 121, and are measured to
    // at most 96 wide on one 12-high line.
    card->addSubview(greyLabel({85 + 36, 44, authorSize.width, 12}, poem.poemAuthors));
    // Pinned to the card's lower right: x = 302 − 72 = 230 and y = 62 − 17.5 = 44.5.
    card->addSubview(greyLabel({kPoemCardWidth - 72, kPoemCardHeight - 17.5, 66, 12}, poem.poemDate));
    return cell;
}
