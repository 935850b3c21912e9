#pragma once
// What a month calendar asks and tells its owner. Dates are seconds since 1970. Both
// operations may be left out; the calendar asks only a delegate that answers.
class VRQCalendarView;

class VRQCalendarViewDelegate {
public:
    virtual ~VRQCalendarViewDelegate() = default;

    // Whether the day may be selected; the week rows also disable the days refused here.
    virtual bool answersShouldSelectDate() const { return false; }
    virtual bool calendarViewShouldSelectDate(VRQCalendarView& calendarView, double date) { return true; }
    // A selection that has taken place.
    virtual void calendarViewDidSelectDate(VRQCalendarView& calendarView, double date) {}
};
