/*
 * Builds the tablet conversation row once, in the constructor, as a fixed 600 by 95 frame;
 * cellWithTableView returns a reused row or a new one. setUnReadMessage sizes the badge from its
 * text and sets its position from the time label's right edge and the last letter's vertical
 * centre.
 */
#include "messages/SixinTableViewIpadCell.h"

#include "data/QBUtil.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

SixinTableViewIpadCell::SixinTableViewIpadCell(Token token) : ConversationRow(token, kIdentifier) {
    setFrame({0, 0, 600, kHeight});
    const auto& content = contentView();
    // A 50-point avatar with a 22-point margin from the top and left.
    addFace({22, 22, 50, 50});

    m_userNameLabel = pf::Label::create({92, 22, 315, 25});
    m_userNameLabel->setName("userNameLabel");
    m_userNameLabel->setFont(pf::Font::systemFont(16));
    content->addSubview(m_userNameLabel);

    m_takeLabel = pf::Label::create({92, 47, 315, 25});
    m_takeLabel->setName("takeLabel");
    m_takeLabel->setFont(pf::Font::systemFont(15));
    m_takeLabel->setTextColor(QBUtil::colorWithRed(105, 105, 105));
    content->addSubview(m_takeLabel);

    m_time = pf::Label::create({440, 22, 100, 25});
    m_time->setName("time");
    m_time->setTextAlignment(pf::TextAlignment::Right);
    m_time->setFont(pf::Font::systemFont(12));
    m_time->setTextColor(QBUtil::colorWithRed(143, 143, 143));
    content->addSubview(m_time);

    m_sixinNumberLabel = pf::Label::create({440, 47, 16, 16});
    m_sixinNumberLabel->setName("sixinNumberLabel");
    m_sixinNumberLabel->setFont(pf::Font::systemFont(11));
    m_sixinNumberLabel->setBackgroundColor(QBUtil::colorWithRed(255, 206, 11));
    m_sixinNumberLabel->setClipsToBounds(true);
    m_sixinNumberLabel->setTextAlignment(pf::TextAlignment::Center);
    content->addSubview(m_sixinNumberLabel);

    // The separator sits on the row's last point, at y 94 of 95, across the full 600-point width.
    auto line = pf::View::create({0, 94, 600, 1});
    line->setName("separatorLine");
    line->setBackgroundColor(QBUtil::colorWithRed(215, 215, 215));
    content->addSubview(line);
}

std::shared_ptr<SixinTableViewIpadCell> SixinTableViewIpadCell::cellWithTableView(pf::TableView& tableView) {
    auto cell = std::dynamic_pointer_cast<SixinTableViewIpadCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
    if (!cell) cell = std::make_shared<SixinTableViewIpadCell>(Token{});
    return cell;
}

void SixinTableViewIpadCell::setUnReadMessage() {
    pf::Label& label = *m_sixinNumberLabel;
    const pf::Rect f = label.frame();
    // Counts the text in UTF-16 units, which the one-character and four-character rules below rely
    // on.
    const size_t chars = pf::utf16Length(label.text());
    // For example, if the text "12" fits in 14 points, the width becomes 29.
    double width = label.sizeThatFits(f.size).width + 15;
    // The centre is taken from the measured width. With the time ending at 540, a 29-wide badge
    // centres at 525.5, so its right edge meets 540.
    const double midX = m_time->frame().maxX() - width / 2;
    const double midY = m_takeLabel->frame().midY();
    // A single character gets a circle as wide as the frame height, but its centre stays where the
    // wider measured width put it.
    if (chars == 1) width = f.height();
    label.setFrame({midX - width / 2, midY - f.height() / 2, width, f.height()});
    // Hidden for empty text as well as for "0".
    label.setHidden(label.text().empty() || label.text() == "0");
    // "..." is set after the frame is fixed, so the badge keeps the width measured for the longer
    // text.
    if (chars >= 4) label.setText("...");
    // A radius of half the height rounds both ends; for one character the badge becomes a full
    // circle.
    label.layer().setCornerRadius(f.height() / 2);
}
