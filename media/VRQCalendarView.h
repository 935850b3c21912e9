#pragma once
// A vertically scrolling month calendar: one table section per month from the first to the
// last date, each a month title row and one row per week. Tapping a day selects it (when the
// delegate allows), moves the marker, scrolls to the month and reports it. With paging, a
// drag comes to rest with a month title at the top. Dates are seconds since 1970.
#include "data/QBStage.h"
#include "media/GregorianCalendar.h"
#include "media/VRQCalendarCell.h"
#include "media/VRQCalendarCellHost.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class VRQCalendarRowCell;
class VRQCalendarViewDelegate;

class VRQCalendarView : public pf::View,
                        public pf::TableViewDataSource,
                        public pf::TableViewDelegate,
                        public VRQCalendarCellHost {
public:
    explicit VRQCalendarView(Token token, const pf::Rect& frame);
    ~VRQCalendarView() override;
    static std::shared_ptr<VRQCalendarView> initWithFrame(const pf::Rect& frame);

    std::optional<double> firstDate() const { return m_firstDate; }
    // Stores the first day of the date's month.
    void setFirstDate(double date);
    std::optional<double> lastDate() const { return m_lastDate; }
    // Stores the last day of the date's month.
    void setLastDate(double date);
    std::optional<double> selectedDate() const { return m_selectedDate; }
    // Selects the date's day (its midnight) unless the delegate refuses it.
    void setSelectedDate(double date) override;
    const GregorianCalendar& calendar() const { return m_calendar; }
    void setCalendar(GregorianCalendar calendar) { m_calendar = std::move(calendar); }
    // Handed to each week row when it is created, and only then.
    std::shared_ptr<const QBStageDays> stageDataDic() const { return m_stageDataDic; }
    void setStageDataDic(std::shared_ptr<const QBStageDays> days) { m_stageDataDic = std::move(days); }
    std::shared_ptr<VRQCalendarViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VRQCalendarViewDelegate> delegate) { m_delegate = std::move(delegate); }
    bool pagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool on) { m_pagingEnabled = on; }
    // Read by the rows for their columns; the table itself is not inset.
    pf::EdgeInsets contentInset() const override { return m_contentInset; }
    void setContentInset(const pf::EdgeInsets& insets) { m_contentInset = insets; }
    bool allowsSelectingDate(double date) override;
    const VRQCalendarCell::Class& headerCellClass() const { return m_headerCellClass; }
    void setHeaderCellClass(VRQCalendarCell::Class cls) { m_headerCellClass = std::move(cls); }
    const VRQCalendarCell::Class& rowCellClass() const { return m_rowCellClass; }
    void setRowCellClass(VRQCalendarCell::Class cls) { m_rowCellClass = std::move(cls); }
    const std::shared_ptr<pf::TableView>& tableView() const { return m_tableView; }

    // Puts the title row of the date's month at the top.
    void scrollToDate(double date, bool animated);
    void setBackgroundColor(const pf::Color& c) override;
    void layoutSubviews() override;

    // The first of the month of a section.
    double firstOfMonthForSection(int section) const;
    // A date before the first month counts as the first month, one after the last as the last.
    int sectionForDate(double date) const;
    std::optional<pf::IndexPath> indexPathForRowAtDate(std::optional<double> date) const;
    // The week row of the date while it is on screen.
    std::shared_ptr<VRQCalendarRowCell> cellForRowAtDate(std::optional<double> date) const;
    const VRQCalendarCell::Class& cellClassForRowAtIndexPath(const pf::IndexPath& indexPath) const;
    std::shared_ptr<VRQCalendarCell> makeHeaderCellWithIdentifier(const std::string& identifier);

    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    void tableViewWillDisplayCell(pf::TableView& tableView, pf::TableViewCell& cell,
                                  const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewWillEndDragging(pf::ScrollView& scrollView, pf::Point velocity,
                                   pf::Point& targetContentOffset) override;

private:
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;

    std::optional<double> m_firstDate;
    std::optional<double> m_lastDate;
    std::optional<double> m_selectedDate;
    GregorianCalendar m_calendar;
    std::shared_ptr<const QBStageDays> m_stageDataDic;
    std::weak_ptr<VRQCalendarViewDelegate> m_delegate;
    bool m_pagingEnabled = false;
    pf::EdgeInsets m_contentInset;
    VRQCalendarCell::Class m_headerCellClass;
    VRQCalendarCell::Class m_rowCellClass;
    std::shared_ptr<pf::TableView> m_tableView;
};
