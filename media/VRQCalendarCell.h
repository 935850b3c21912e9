#pragma once
// A row of the month calendar: one column per weekday between the calendar view's left and
// right insets, mirrored for right-to-left languages. Subclasses fill the columns.
#include "media/GregorianCalendar.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class VRQCalendarCellHost;

class VRQCalendarCell : public pf::TableViewCell {
public:
    // A row class as the calendar view keeps it: its factory and its height.
    struct Class {
        std::function<std::shared_ptr<VRQCalendarCell>(const GregorianCalendar&, const std::string&)> initWithCalendar;
        std::function<double()> cellHeight;
    };
    template <class T>
    static Class classOf() {
        return {
            [](const GregorianCalendar& calendar, const std::string& identifier) -> std::shared_ptr<VRQCalendarCell> {
                return T::initWithCalendar(calendar, identifier);
            },
            [] { return T::cellHeight(); }};
    }

    VRQCalendarCell(Token token, const GregorianCalendar& calendar, std::string reuseIdentifier);
    static std::shared_ptr<VRQCalendarCell> initWithCalendar(const GregorianCalendar& calendar,
                                                             const std::string& reuseIdentifier);
    // Screen height / 568 × 42 on the phone, 768 / 568 × 42 on the tablet.
    static double cellHeight();

    std::optional<double> firstOfMonth() const { return m_firstOfMonth; }
    virtual void setFirstOfMonth(double date) { m_firstOfMonth = date; }
    // The longest week of the calendar, kept for the environment once asked.
    unsigned daysInWeek() const;
    const GregorianCalendar& calendar() const { return m_calendar; }
    std::shared_ptr<VRQCalendarCellHost> calendarView() const { return m_calendarView.lock(); }
    void setCalendarView(std::weak_ptr<VRQCalendarCellHost> view) { m_calendarView = std::move(view); }
    const pf::Color& textColor() const { return m_textColor; }
    double columnSpacing() const { return m_columnSpacing; }
    pf::LanguageDirection layoutDirection() const { return m_layoutDirection; }
    pf::Size shadowOffset() const { return m_shadowOffset; }

    // One pixel of the environment's screen.
    static double onePixel();

    // The table's own selection never shows.
    void setHighlighted(bool highlighted, bool animated = false) override {}
    void setSelected(bool selected, bool animated = false) override {}

    void layoutSubviews() override;
    // Places column `column` in `rect` (cell coordinates); the base places nothing.
    virtual void layoutViewsForColumnAtIndex(unsigned column, pf::Rect rect) {}

protected:
    // Shared set-up of every row class (the values above); run by each factory.
    void setUpCell();

private:
    std::optional<double> m_firstOfMonth;
    GregorianCalendar m_calendar;
    std::weak_ptr<VRQCalendarCellHost> m_calendarView;
    pf::Color m_textColor;
    double m_columnSpacing = 0.5;
    pf::LanguageDirection m_layoutDirection = pf::LanguageDirection::LeftToRight;
    pf::Size m_shadowOffset;
};
