#include "media/VRQCalendarCell.h"

#include "media/VRQCalendarCellHost.h"
#include "platform/foundation/Environment.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Values a row computes once and keeps for the whole run (here: the environment, so each
// test has its own screen and calendar).
struct CalendarCellMetrics {
    std::optional<unsigned> daysInWeek;
    double onePixel = 0.5;
};

CalendarCellMetrics& calendarCellMetrics() {
    return *pf::Environment::current().shared<CalendarCellMetrics>("media.calendarCellMetrics", [] {
        auto m = std::make_shared<CalendarCellMetrics>();
        const double scale = pf::Environment::current().device().scale;
        m->onePixel = scale > 0 ? 1.0 / scale : 1.0;
        return m;
    });
}

} // namespace

VRQCalendarCell::VRQCalendarCell(Token token, const GregorianCalendar& calendar, std::string reuseIdentifier)
    : pf::TableViewCell(token, pf::TableViewCellStyle::Default, std::move(reuseIdentifier)), m_calendar(calendar) {}

std::shared_ptr<VRQCalendarCell> VRQCalendarCell::initWithCalendar(const GregorianCalendar& calendar,
                                                                   const std::string& reuseIdentifier) {
    auto cell = std::make_shared<VRQCalendarCell>(Token{}, calendar, reuseIdentifier);
    cell->setUpCell();
    return cell;
}

void VRQCalendarCell::setUpCell() {
    m_layoutDirection = pf::Locale::characterDirection(pf::Locale::languageCode(pf::Locale::current()));
    setBackgroundColor(pf::Color::rgb(0.84 * 255, 0.85 * 255, 0.86 * 255));
    m_shadowOffset = {0, onePixel()};
    m_columnSpacing = onePixel();
    m_textColor = pf::Color::rgb(0.47 * 255, 0.5 * 255, 0.53 * 255);
    setSelectionStyle(pf::TableViewCellSelectionStyle::None);
}

double VRQCalendarCell::cellHeight() {
    const pf::Device& device = pf::Environment::current().device();
    const double height = device.isPad() ? 768 : device.screenHeight;
    return height / 568 * 42;
}

unsigned VRQCalendarCell::daysInWeek() const {
    CalendarCellMetrics& m = calendarCellMetrics();
    if (!m.daysInWeek) m.daysInWeek = static_cast<unsigned>(m_calendar.daysInWeek());
    return *m.daysInWeek;
}

double VRQCalendarCell::onePixel() { return calendarCellMetrics().onePixel; }

void VRQCalendarCell::layoutSubviews() {
    pf::TableViewCell::layoutSubviews();
    const unsigned n = daysInWeek();
    if (n == 0) return;
    const double s = m_columnSpacing;
    pf::EdgeInsets insets;
    if (auto view = calendarView()) insets = view->contentInset();
    const double iw = bounds().size.width - (insets.left + insets.right);
    const double c = std::round(static_cast<float>((iw - (n - 1) * s) / n));
    const double e = iw - (n - 1) * s - c * n;
    const unsigned k = s > 0 ? static_cast<unsigned>(std::fabs(e / s)) : 0;
    const unsigned h = k / 2;
    const bool rightToLeft = m_layoutDirection == pf::LanguageDirection::RightToLeft;
    double x = insets.left;
    for (unsigned i = 0; i < n; ++i) {
        const bool wide = k > 0 && (k > n || i < h || i >= n - (k - h));
        const double width = wide ? c + e / k : c;
        const unsigned column = rightToLeft ? n - 1 - i : i;
        layoutViewsForColumnAtIndex(column, {x, 0, width, bounds().size.height});
        x += width + s;
    }
}
