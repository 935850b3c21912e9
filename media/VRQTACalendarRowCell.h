#pragma once
// The theatre's week row: its own row pictures, and a one-pixel line of the row picture
// between weeks (and under the last week of a month).
#include "media/VRQCalendarRowCell.h"

#include <memory>
#include <string>

class VRQTACalendarRowCell : public VRQCalendarRowCell {
public:
    VRQTACalendarRowCell(Token token, const GregorianCalendar& calendar, std::string reuseIdentifier)
        : VRQCalendarRowCell(token, calendar, std::move(reuseIdentifier)) {}
    static std::shared_ptr<VRQTACalendarRowCell> initWithCalendar(const GregorianCalendar& calendar,
                                                                  const std::string& reuseIdentifier);

    std::shared_ptr<pf::Image> backgroundImage() const override;
    std::shared_ptr<pf::Image> notThisMonthBackgroundImage() const override;
    void layoutViewsForColumnAtIndex(unsigned column, pf::Rect rect) override;
};
