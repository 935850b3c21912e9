#pragma once
// What a calendar's rows ask of the calendar they lie in: its insets, whether a day may be
// selected, and the selection of a day.
#include "platform/ui/Geometry.h"

class VRQCalendarCellHost {
public:
    virtual ~VRQCalendarCellHost() = default;

    virtual pf::EdgeInsets contentInset() const = 0;
    // False only for a day the calendar's delegate refuses.
    virtual bool allowsSelectingDate(double date) = 0;
    virtual void setSelectedDate(double date) = 0;
};
