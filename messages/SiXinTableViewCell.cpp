/*
 * Builds the phone conversation row in code. The avatar sits on the left, the name and time on the
 * first line, and the last letter and unread badge on the second, all placed from the row width.
 * fitBadge refits the badge through CountBadge and adds the separator the first time.
 * labelBgWithLabel keeps the width the badge ends with.
 */
#include "messages/SiXinTableViewCell.h"

#include "data/QBUtil.h"
#include "messages/CountBadge.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

std::shared_ptr<SiXinTableViewCell> SiXinTableViewCell::loadFromLayout(double width) {
    auto cell = std::make_shared<SiXinTableViewCell>(Token{});
    cell->setFrame({0, 0, width, kHeight});
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    const auto& content = cell->contentView();

    cell->addFace({12, 12, 56, 56});

    // The name ends at width - 90, where the time label begins. With a width of 320 this gives the
    // name 150 points.
    cell->m_userNameLabel = pf::Label::create({80, 16, width - 170, 20});
    cell->m_userNameLabel->setName("userNameLabel");
    cell->m_userNameLabel->setFont(pf::Font::systemFont(16));
    cell->m_userNameLabel->setTextColor(QBUtil::colorWithRed(41, 41, 41));
    content->addSubview(cell->m_userNameLabel);

    cell->m_time = pf::Label::create({width - 90, 16, 78, 16});
    cell->m_time->setName("time");
    cell->m_time->setFont(pf::Font::systemFont(12));
    cell->m_time->setTextColor(QBUtil::colorWithRed(143, 143, 143));
    cell->m_time->setTextAlignment(pf::TextAlignment::Right);
    content->addSubview(cell->m_time);

    cell->m_takeLabel = pf::Label::create({80, 44, width - 130, 20});
    cell->m_takeLabel->setName("takeLabel");
    cell->m_takeLabel->setFont(pf::Font::systemFont(14));
    cell->m_takeLabel->setTextColor(QBUtil::colorWithRed(105, 105, 105));
    content->addSubview(cell->m_takeLabel);

    // The badge ends 20 points short of the right edge and lines up with the last letter's line.
    cell->m_sixinNumberLabel = pf::Label::create({width - 40, 44, 20, 20});
    cell->m_sixinNumberLabel->setName("sixinNumberLabel");
    cell->m_sixinNumberLabel->setFont(pf::Font::systemFont(11));
    cell->m_sixinNumberLabel->setTextColor(pf::Color::whiteColor());
    cell->m_sixinNumberLabel->setTextAlignment(pf::TextAlignment::Center);
    content->addSubview(cell->m_sixinNumberLabel);
    // Starts at 20 to match the badge frame until labelBgWithLabel measures real text.
    cell->m_sixinLayout = 20;
    return cell;
}

void SiXinTableViewCell::fitBadge() {
    labelBgWithLabel(*m_sixinNumberLabel);
    // Rows are reused, so the separator is created only on the first fit.
    if (!m_line) {
        // The separator spans the 500-point tablet pane or the full phone screen, not the width
        // the row was built with.
        const double w = pf::isPad() ? 500 : pf::Environment::current().device().screenWidth;
        // Sits on the row's last point, at y 79 for the 80-point row.
        m_line = pf::View::create({0, kHeight - 1, w, 1});
        m_line->setName("separatorLine");
        m_line->setBackgroundColor(QBUtil::colorWithRed(229, 229, 229));
        contentView()->addSubview(m_line);
    }
}

// Keeping the returned width lets sixinLayout report the badge's current width.
void SiXinTableViewCell::labelBgWithLabel(pf::Label& label) { m_sixinLayout = CountBadge::fitAboutCentre(label); }
