#include "media/VRQCalendarMonthHeaderCell.h"

#include "platform/foundation/Environment.h"

namespace {
const pf::Color kMonthBandColor = pf::Color::rgb(213, 213, 213);
} // namespace

std::shared_ptr<VRQCalendarMonthHeaderCell>
VRQCalendarMonthHeaderCell::initWithCalendar(const GregorianCalendar& calendar, const std::string& reuseIdentifier) {
    auto cell = std::make_shared<VRQCalendarMonthHeaderCell>(Token{}, calendar, reuseIdentifier);
    cell->setUpCell();
    cell->createHeaderLabels();
    return cell;
}

void VRQCalendarMonthHeaderCell::createHeaderLabels() {
    setBackgroundColor(pf::Color::whiteColor());
    textLabel()->setTextAlignment(pf::TextAlignment::Center);
    textLabel()->setTextColor(pf::Color::whiteColor());
}

const pf::DateFormatter& VRQCalendarMonthHeaderCell::monthDateFormatter() {
    if (!m_monthDateFormatter) {
        const std::string locale = calendar().effectiveLocale();
        const std::string& zone = calendar().zone();
        m_monthDateFormatter = pf::Environment::current().shared<pf::DateFormatter>(
            "VRQCalendarMonthHeaderCell:" + locale + "|" + zone, [&] {
                return std::make_shared<pf::DateFormatter>(
                    pf::DateFormatter::dateFormatFromTemplate("yyyyLLLL", "zh_CN"), locale, zone);
            });
    }
    return *m_monthDateFormatter;
}

void VRQCalendarMonthHeaderCell::setFirstOfMonth(double date) {
    VRQCalendarCell::setFirstOfMonth(date);
    const std::string title = monthDateFormatter().format(date);
    textLabel()->setText(title);
    setAccessibilityLabel(title);
}

void VRQCalendarMonthHeaderCell::setBackgroundColor(const pf::Color& c) {
    VRQCalendarCell::setBackgroundColor(c);
    for (const auto& label : m_headerLabels) label->setBackgroundColor(c);
}

void VRQCalendarMonthHeaderCell::layoutSubviews() {
    VRQCalendarCell::layoutSubviews();
    const pf::Rect content = contentView()->bounds();
    textLabel()->setFrame({0, content.size.height - 35, content.size.width, 30});
    textLabel()->setBackgroundColor(kMonthBandColor);
}

void VRQCalendarMonthHeaderCell::layoutViewsForColumnAtIndex(unsigned column, pf::Rect rect) {
    if (column >= m_headerLabels.size()) return;
    m_headerLabels[column]->setFrame({rect.origin.x, rect.origin.y + rect.size.height - 20, rect.size.width, 20});
}
