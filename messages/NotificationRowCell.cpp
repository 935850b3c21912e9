#include "messages/NotificationRowCell.h"

#include "data/QBUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

NotificationRowCell::NotificationRowCell(Token token)
    : pf::TableViewCell(token, pf::TableViewCellStyle::Default, kIdentifier) {}

std::string NotificationRowCell::backgroundPicture(int row, int rows) {
    if (rows <= 1) return "ipad_noti_cell_single.png";
    if (row == 0) return "ipad_noti_cell_top.png";
    if (row == rows - 1) return "ipad_noti_cell_bottom.png";
    return "ipad_noti_cell_middle.png";
}

void NotificationRowCell::build(double width, double height, double inset, double titleFont, double infoFont) {
    setFrame({0, 0, width, height});
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    setBackgroundColor(pf::Color::clear());
    const auto& content = contentView();
    m_bgImageView = pf::ImageView::create({10, 0, width - 20, height});
    m_bgImageView->setName("bgImageView");
    content->addSubview(m_bgImageView);

    m_corImageView = pf::ImageView::create({inset - 14, 17, 8, 8});
    m_corImageView->setName("corImageView");
    m_corImageView->setImage(pf::Image::named("ipad_noti_cell_dot"));
    content->addSubview(m_corImageView);

    m_titleLabel = pf::Label::create({inset, 12, width - 2 * inset, titleFont + 6});
    m_titleLabel->setName("titleLabel");
    m_titleLabel->setFont(pf::Font::boldSystemFont(titleFont));
    m_titleLabel->setTextColor(pf::Color::black());
    content->addSubview(m_titleLabel);

    const double infoTop = 12 + titleFont + 14;
    m_infoLabel = pf::Label::create({inset, infoTop, width - 2 * inset, height - infoTop - 12});
    m_infoLabel->setName("infoLabel");
    m_infoLabel->setFont(pf::Font::systemFont(infoFont));
    m_infoLabel->setTextColor(QBUtil::colorWithRed(105, 105, 105));
    m_infoLabel->setNumberOfLines(0);
    content->addSubview(m_infoLabel);
}

void NotificationRowCell::setMessage(const CMMessage& message, int row, int rows) {
    m_bgImageView->setImage(pf::Image::named(backgroundPicture(row, rows)));
    m_titleLabel->setText(message.messageTitle);
    m_infoLabel->setText(message.messageDescription);
    m_titleLabel->setTextColor(message.messageWasRead ? m_infoLabel->textColor() : pf::Color::black());
}
