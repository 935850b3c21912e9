#include "account/BlackListTableViewCell.h"

#include "data/QBUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

BlackListTableViewCell::BlackListTableViewCell(Token token)
    : pf::TableViewCell(token, pf::TableViewCellStyle::Default, kIdentifier) {}

std::shared_ptr<BlackListTableViewCell> BlackListTableViewCell::loadFromLayout(double width) {
    auto cell = std::make_shared<BlackListTableViewCell>(Token{});
    cell->setFrame({0, 0, width, kHeight});
    const auto& content = cell->contentView();

    cell->m_headImageView = pf::ImageView::create({10, 10, 40, 40});
    cell->m_headImageView->setName("headImageView");
    cell->m_headImageView->setClipsToBounds(true);
    content->addSubview(cell->m_headImageView);

    cell->m_nameLabel = pf::Label::create({60, 19, width - 140, 22});
    cell->m_nameLabel->setName("nameLabel");
    cell->m_nameLabel->setFont(pf::Font::systemFont(16));
    cell->m_nameLabel->setBackgroundColor(pf::Color::clear());
    content->addSubview(cell->m_nameLabel);

    cell->m_blackBtn = pf::Button::create(pf::ButtonType::Custom, {width - 75, 15, 65, 30});
    cell->m_blackBtn->setName("blackBtn");
    cell->m_blackBtn->setTitle("解除");
    cell->m_blackBtn->setTitleColor(pf::Color::whiteColor());
    cell->m_blackBtn->setBackgroundColor(QBUtil::colorWithRed(207, 47, 32));
    cell->m_blackBtn->layer().setCornerRadius(3);
    content->addSubview(cell->m_blackBtn);

    auto line = pf::View::create({0, kHeight - 1, width, 1});
    line->setBackgroundColor(QBUtil::colorWithRed(221, 221, 221));
    content->addSubview(line);
    return cell;
}
