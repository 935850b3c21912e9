#include "content/tablet/QBPoemIPadCell.h"

#include "content/tablet/PadRow.h"
#include "data/QBUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace {
const pf::Rect kPoemPadPicture{29, 18, 187, 120};
constexpr double kPoemPadTextX = 228;
} // namespace

std::shared_ptr<QBPoemIPadCell> QBPoemIPadCell::initWithReuseIdentifier(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<QBPoemIPadCell>(Token{}, reuseIdentifier);
    dressPadRow(*cell, kRowWidth, kRowHeight);
    const double top = kPoemPadPicture.y();
    const double width = kRowWidth - kPoemPadTextX - kPoemPadPicture.x();
    auto label = [&](const pf::Rect& frame, double size, const pf::Color& color) {
        auto l = pf::Label::create(frame);
        l->setFont(pf::Font::systemFont(size));
        l->setTextColor(color);
        l->setBackgroundColor(pf::Color::clear());
        cell->contentView()->addSubview(l);
        return l;
    };
    cell->m_titleLabel = label({kPoemPadTextX, top, width, 20}, 16, QBUtil::colorWithRed(254, 109, 52));
    cell->m_abstractLabel = label({kPoemPadTextX, top + 28, width, 68}, 14, QBUtil::colorWithRed(79, 79, 79));
    cell->m_abstractLabel->setNumberOfLines(0);
    cell->m_dateLabel =
        label({kPoemPadTextX, kPoemPadPicture.maxY() - 15, width, 15}, 13, QBUtil::colorWithRed(138, 138, 138));
    cell->m_separatorLine =
        pf::View::create({kPoemPadPicture.x(), kRowHeight - 0.5, kRowWidth - 2 * kPoemPadPicture.x(), 0.5});
    cell->m_separatorLine->setBackgroundColor(QBUtil::colorWithRed(212, 212, 212));
    cell->contentView()->addSubview(cell->m_separatorLine);
    cell->m_rowControl = pf::Control::create({0, 0, kRowWidth, kRowHeight});
    cell->contentView()->addSubview(cell->m_rowControl);
    return cell;
}

void QBPoemIPadCell::setPoem(const QBPoem& poem) {
    placePadRowPicture(m_webImageView, *contentView(), kPoemPadPicture, poem.poemImageUrl, poem.poemImageGuid);
    m_titleLabel->setText(poem.poemTitle);
    m_abstractLabel->setText(poem.poemStrabstract);
    m_dateLabel->setText(poem.poemDate);
    m_rowControl->setTag(poem.poemID);
    m_rowControl->setAccessibilityLabel(poem.poemTitle);
}
