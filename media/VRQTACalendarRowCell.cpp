#include "media/VRQTACalendarRowCell.h"

std::shared_ptr<VRQTACalendarRowCell> VRQTACalendarRowCell::initWithCalendar(const GregorianCalendar& calendar,
                                                                             const std::string& reuseIdentifier) {
    auto cell = std::make_shared<VRQTACalendarRowCell>(Token{}, calendar, reuseIdentifier);
    cell->setUpCell();
    return cell;
}

std::shared_ptr<pf::Image> VRQTACalendarRowCell::backgroundImage() const {
    return pf::Image::named(isBottomRow() ? "CalendarRowBottom.png" : "CalendarRow.png");
}

std::shared_ptr<pf::Image> VRQTACalendarRowCell::notThisMonthBackgroundImage() const {
    auto picture = pf::Image::named("CalendarPreviousMonth.png");
    return picture ? picture->resizable({0, 0, 0, 0}) : nullptr;
}

void VRQTACalendarRowCell::layoutViewsForColumnAtIndex(unsigned column, pf::Rect rect) {
    const double s = columnSpacing();
    rect.origin.y += s;
    rect.size.height -= isBottomRow() ? 2 * s : s;
    VRQCalendarRowCell::layoutViewsForColumnAtIndex(column, rect);
}
