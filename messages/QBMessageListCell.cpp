/*
 * Builds a tablet message-centre row in full once, for one of four entries. The entry picks its
 * icon and title from parallel tables, and the layout is placed at fixed points inside the 318×52
 * row. The unread badge starts empty for the caller to fill.
 */
#include "messages/QBMessageListCell.h"

#include "data/QBUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <array>

namespace {

// The icon and title tables share their order, so one index picks both.
constexpr std::array<const char*, 4> kListCellIcons{"userCenter_letter", "userCenter_like", "userCenter_weixin",
                                                    "userCenter_notice"};
constexpr std::array<const char*, 4> kListCellTitles{"评论", "喜欢", "私信", "系统消息"};

} // namespace

QBMessageListCell::QBMessageListCell(Token token, pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(token, style, reuseIdentifier) {}

std::shared_ptr<QBMessageListCell> QBMessageListCell::initWithStyle(pf::TableViewCellStyle style,
                                                                    const std::string& reuseIdentifier, int index) {
    auto cell = std::make_shared<QBMessageListCell>(Token{}, style, reuseIdentifier);
    // An out-of-range index draws entry 0, but `m_index` keeps the raw value, so index 7 shows the
    // comments row while `index()` still returns 7.
    const size_t i = index >= 0 && index < 4 ? static_cast<size_t>(index) : 0;
    cell->m_index = index;
    cell->setFrame({0, 0, kWidth, kHeight});
    cell->setAccessoryType(pf::TableViewCellAccessoryType::DisclosureIndicator);
    auto selected = pf::View::create({0, 0, kWidth, kHeight});
    // When the row is selected it darkens to 6% black.
    selected->setBackgroundColor(pf::Color::rgb(0, 0, 0, 0.06));
    cell->setSelectedBackgroundView(selected);
    const auto& content = cell->contentView();

    auto icon = pf::Image::named(kListCellIcons[i]);
    // A missing icon counts as zero size, so the title then starts at x = 20.
    const pf::Size size = icon ? icon->size() : pf::Size{0, 0};
    // The icon is centred vertically; a 30-high icon gets y = (52 − 30) / 2 = 11.
    cell->m_iconView = pf::ImageView::create({15, (kHeight - size.height) / 2, size.width, size.height});
    cell->m_iconView->setName("iconView");
    cell->m_iconView->setImage(icon);
    content->addSubview(cell->m_iconView);

    // The title follows the icon with a 5-point gap; a 30-wide icon puts it at x = 50.
    cell->m_titleLabel = pf::Label::create({15 + size.width + 5, 18, 150, 16});
    cell->m_titleLabel->setName("titleLabel");
    cell->m_titleLabel->setTextAlignment(pf::TextAlignment::Left);
    cell->m_titleLabel->setFont(pf::Font::systemFont(16));
    cell->m_titleLabel->setTextColor(QBUtil::colorWithRed(41, 41, 41));
    cell->m_titleLabel->setText(kListCellTitles[i]);
    content->addSubview(cell->m_titleLabel);

    // The badge is a fixed 20-point square at x 285 and stays empty until the caller sets its
    // text.
    cell->m_countLabel = pf::Label::create({285, 16, 20, 20});
    cell->m_countLabel->setName("countLabel");
    cell->m_countLabel->setTextAlignment(pf::TextAlignment::Center);
    cell->m_countLabel->setTextColor(QBUtil::colorWithRed(51, 51, 51));
    cell->m_countLabel->setFont(pf::Font::systemFont(12));
    cell->m_countLabel->setBackgroundColor(QBUtil::colorWithRed(255, 206, 11));
    content->addSubview(cell->m_countLabel);

    // The separator occupies the row's last point, y 51 of 52.
    auto line = pf::View::create({0, 51, kWidth, 1});
    line->setName("separatorLine");
    line->setBackgroundColor(QBUtil::colorWithRed(232, 223, 221));
    content->addSubview(line);
    return cell;
}
