/*
 * Builds the phone guide row in code: two clear-backed labels in system font 15 and a light grey
 * line, all added to the content view.
 */
#include "media/LiveListCell.h"

#include "data/QBUtil.h"
#include "media/LiveGuide.h"
#include "platform/ui/Font.h"

LiveListCell::LiveListCell(Token token) : pf::TableViewCell(token, pf::TableViewCellStyle::Default, kIdentifier) {}

std::shared_ptr<LiveListCell> LiveListCell::loadFromLayout() {
    auto cell = std::make_shared<LiveListCell>(Token{});
    cell->setFrame({0, 0, 320, kHeight});
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    const auto& content = cell->contentView();

    cell->m_timeLabel = pf::Label::create({15, 15, 55, 20});
    cell->m_timeLabel->setFont(pf::Font::systemFont(15));
    cell->m_timeLabel->setBackgroundColor(pf::Color::clear());
    content->addSubview(cell->m_timeLabel);

    cell->m_nameLabel = pf::Label::create({75, 15, 230, 20});
    cell->m_nameLabel->setFont(pf::Font::systemFont(15));
    cell->m_nameLabel->setBackgroundColor(pf::Color::clear());
    content->addSubview(cell->m_nameLabel);

    // The line fills the cell's last point, from y 49 to 50 in a 50-point row.
    cell->m_lineView = pf::View::create({0, kHeight - 1, 320, 1});
    cell->m_lineView->setBackgroundColor(QBUtil::colorWithRed(221, 221, 221));
    content->addSubview(cell->m_lineView);

    if (!LiveGuide::onePixelPerPoint()) {
        pf::Rect line = cell->m_lineView->frame();
        // Moved to y 49.5 with a height of 0.5, the line is thinner and still ends at the cell's
        // bottom edge, 50.
        cell->m_lineView->setFrame({line.x(), line.y() + 0.5, line.width(), 0.5});
    }
    return cell;
}
