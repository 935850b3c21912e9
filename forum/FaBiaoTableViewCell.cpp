#include "forum/FaBiaoTableViewCell.h"

#include "data/QBUtil.h"
#include "forum/ForumRowStyle.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

bool fabiaoOnPad() { return pf::isPad(); }
double fabiaoMargin() { return fabiaoOnPad() ? 65 : 15; }
constexpr double kFabiaoBadgeGap = 6; // the least room between the title's text and its badge

} // namespace

FaBiaoTableViewCell::FaBiaoTableViewCell(Token token, const std::string& reuseIdentifier, double width)
    : pf::TableViewCell(token, pf::TableViewCellStyle::Default, reuseIdentifier), m_width(width) {
    setFrame({0, 0, width, 117});
    const auto& content = contentView();
    m_titleLabel = ForumRowStyle::makeLabel({}, 18, 0, 0, 0);
    m_titleLabel->setName("titleLabel");
    m_titleLabel->setBackgroundColor(pf::Color::whiteColor());
    m_titleLabel->setNumberOfLines(2);
    content->addSubview(m_titleLabel);
    m_uncommentCountLable = ForumRowStyle::makeLabel({}, 14, 0, 0, 0);
    m_uncommentCountLable->setName("uncommentCountLable");
    m_uncommentCountLable->setTextAlignment(pf::TextAlignment::Center);
    m_uncommentCountLable->setBackgroundColor(QBUtil::colorWithRed(255, 206, 11));
    m_uncommentCountLable->setClipsToBounds(true);
    content->addSubview(m_uncommentCountLable);
    m_contentLabel = ForumRowStyle::makeLabel({}, 15, 191, 191, 191);
    m_contentLabel->setName("contentLabel");
    m_contentLabel->setNumberOfLines(2);
    content->addSubview(m_contentLabel);
    m_timeLabel = ForumRowStyle::makeLabel({}, 14, 96, 96, 96);
    m_timeLabel->setName("timeLabel");
    content->addSubview(m_timeLabel);
    m_lineView = ForumRowStyle::makeLine({});
    content->addSubview(m_lineView);
}

std::shared_ptr<FaBiaoTableViewCell> FaBiaoTableViewCell::create(const std::string& reuseIdentifier, double width) {
    return std::make_shared<FaBiaoTableViewCell>(Token{}, reuseIdentifier, width);
}

std::shared_ptr<FaBiaoTableViewCell> FaBiaoTableViewCell::cellWithTableView(pf::TableView& table) {
    if (auto cell = std::dynamic_pointer_cast<FaBiaoTableViewCell>(table.dequeueReusableCellWithIdentifier(kIdentifier)))
        return cell;
    return create(kIdentifier, fabiaoOnPad() ? 590 : pf::Environment::current().device().screenWidth);
}

double FaBiaoTableViewCell::titleHeight(const FabiaoInfo& info, double width) {
    const double measure = width - 2 * fabiaoMargin() - 20;
    return ForumRowStyle::textHeight(ForumRowStyle::shownText(info.topictitle), 18, measure) > 30 ? 45 : 24;
}

double FaBiaoTableViewCell::contentHeight(const FabiaoInfo& info, double width) {
    const double measure = width - 2 * fabiaoMargin();
    return ForumRowStyle::textHeight(ForumRowStyle::shownText(info.topiccontent), 15, measure) > 20 ? 38 : 20;
}

double FaBiaoTableViewCell::rowHeight(const FabiaoInfo& info, double width) {
    return titleHeight(info, width) + contentHeight(info, width) + 73;
}

void FaBiaoTableViewCell::setInfo(FabiaoInfo info) {
    m_info = std::move(info);
    const double w = m_width;
    const double th = titleHeight(m_info, w);
    const double ch = contentHeight(m_info, w);
    const bool pad = fabiaoOnPad();
    const double m = fabiaoMargin();
    m_titleLabel->setFrame({m, 20, pad ? 470 : w - 50, th});
    m_titleLabel->setText(ForumRowStyle::shownText(m_info.topictitle));
    const pf::Rect title = m_titleLabel->frame();
    ForumRowStyle::layoutBadge(*m_uncommentCountLable, {title.maxX() + 7, title.y() + 2, 20, 16},
                               m_info.unreadtopiccommentcount);
    // A title that fills its line would run up to a wide badge: its lines end short of it.
    if (!m_uncommentCountLable->isHidden()) {
        const double room = m_uncommentCountLable->frame().x() - kFabiaoBadgeGap - title.x();
        if (room < title.width()) m_titleLabel->setFrame({title.x(), title.y(), room, title.height()});
    }
    m_contentLabel->setFrame({m, 28 + th, pad ? 460 : w - 50, ch});
    m_contentLabel->setText(ForumRowStyle::shownText(m_info.topiccontent));
    m_timeLabel->setFrame({m, (pad ? 40 : 47) + th + ch, 200, 13});
    m_timeLabel->setText(ForumRowStyle::timeText(m_info.datetime));
    m_lineView->setFrame(pad ? pf::Rect{35, 65 + th + ch, 520, 1} : pf::Rect{0, 72 + th + ch, w, 1});
}
