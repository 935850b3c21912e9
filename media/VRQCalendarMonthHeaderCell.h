#pragma once
// The title row of a month: the year and month on a grey band, no weekday names (the screen
// shows a picture of them above the calendar).
#include "media/VRQCalendarCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class VRQCalendarMonthHeaderCell : public VRQCalendarCell {
public:
    VRQCalendarMonthHeaderCell(Token token, const GregorianCalendar& calendar, std::string reuseIdentifier)
        : VRQCalendarCell(token, calendar, std::move(reuseIdentifier)) {}
    static std::shared_ptr<VRQCalendarMonthHeaderCell> initWithCalendar(const GregorianCalendar& calendar,
                                                                        const std::string& reuseIdentifier);
    static double cellHeight() { return 65; }

    const std::vector<std::shared_ptr<pf::Label>>& headerLabels() const { return m_headerLabels; }
    // The template "yyyyLLLL" of "zh_CN" in the device's locale, made once per environment,
    // locale and zone.
    const pf::DateFormatter& monthDateFormatter();

    void setFirstOfMonth(double date) override;
    void setBackgroundColor(const pf::Color& c) override;
    void layoutSubviews() override;
    void layoutViewsForColumnAtIndex(unsigned column, pf::Rect rect) override;

private:
    void createHeaderLabels();

    std::vector<std::shared_ptr<pf::Label>> m_headerLabels;
    std::shared_ptr<const pf::DateFormatter> m_monthDateFormatter;
};
