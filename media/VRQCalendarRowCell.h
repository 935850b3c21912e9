#pragma once
// One week of the month calendar: a button per day with its show-count badge, the days of
// the neighbouring months greyed out, a today button and a selection marker above them.
// A tapped day is handed to the calendar view, which selects it.
#include "data/QBStage.h"
#include "media/VRQCalendarCell.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VRQCalendarDays;

class VRQCalendarRowCell : public VRQCalendarCell {
public:
    VRQCalendarRowCell(Token token, const GregorianCalendar& calendar, std::string reuseIdentifier)
        : VRQCalendarCell(token, calendar, std::move(reuseIdentifier)) {}
    static std::shared_ptr<VRQCalendarRowCell> initWithCalendar(const GregorianCalendar& calendar,
                                                                const std::string& reuseIdentifier);

    bool isBottomRow() const { return m_bottomRow; }
    void setBottomRow(bool bottomRow);
    // The row picture and the pattern behind other months' days; none here.
    virtual std::shared_ptr<pf::Image> backgroundImage() const { return nullptr; }
    virtual std::shared_ptr<pf::Image> notThisMonthBackgroundImage() const { return nullptr; }

    std::optional<double> beginningDate() const { return m_beginningDate; }
    // Fills the week that starts on the date (midnight).
    void setBeginningDate(double date);
    std::shared_ptr<const QBStageDays> stageDataDic() const { return m_stageDataDic; }
    void setStageDataDic(std::shared_ptr<const QBStageDays> days) { m_stageDataDic = std::move(days); }

    void setFirstOfMonth(double date) override;
    // Shows the marker on the date's column, or hides it (another month, another week, none).
    void selectColumnForDate(std::optional<double> date);

    const std::vector<std::shared_ptr<pf::Button>>& dayButtons() const { return m_dayButtons; }
    const std::vector<std::shared_ptr<pf::Button>>& notThisMonthButtons() const { return m_notThisMonthButtons; }
    const std::shared_ptr<pf::Button>& todayButton() const { return m_todayButton; }
    const std::shared_ptr<pf::Button>& selectedButton() const { return m_selectedButton; }
    int64_t indexOfTodayButton() const { return m_indexOfTodayButton; }
    int64_t indexOfSelectedButton() const { return m_indexOfSelectedButton; }

    void layoutSubviews() override;
    void layoutViewsForColumnAtIndex(unsigned column, pf::Rect rect) override;

private:
    VRQCalendarDays& days();
    const pf::DateComponents& todayDateComponents();
    int64_t monthOfBeginningDate();

    void configureButton(pf::Button& button) const;
    void createDayButtons();
    void createNotThisMonthButtons();
    void createTodayButton();
    void createSelectedButton();
    void dateButtonPressed(const pf::Button& button);
    void todayButtonPressed();
    void selectDayAtColumn(int64_t column);

    bool m_bottomRow = false;
    std::optional<double> m_beginningDate;
    std::shared_ptr<const QBStageDays> m_stageDataDic;
    std::shared_ptr<VRQCalendarDays> m_days;
    std::vector<std::shared_ptr<pf::Button>> m_dayButtons;
    std::vector<std::shared_ptr<pf::Button>> m_notThisMonthButtons;
    std::shared_ptr<pf::Button> m_todayButton;
    std::shared_ptr<pf::Button> m_selectedButton;
    int64_t m_indexOfTodayButton = -1;
    int64_t m_indexOfSelectedButton = -1;
    std::optional<pf::DateComponents> m_todayDateComponents;
    int64_t m_monthOfBeginningDate = 0;
};
