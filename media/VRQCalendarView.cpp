#include "media/VRQCalendarView.h"

#include "media/VRQCalendarMonthHeaderCell.h"
#include "media/VRQCalendarRowCell.h"
#include "media/VRQCalendarViewDelegate.h"

#include <algorithm>

namespace {
constexpr const char* kCalendarHeaderIdentifier = "header";
constexpr const char* kCalendarRowIdentifier = "row";
} // namespace

VRQCalendarView::VRQCalendarView(Token token, const pf::Rect& frame)
    : pf::View(token, frame), m_headerCellClass(VRQCalendarCell::classOf<VRQCalendarMonthHeaderCell>()),
      m_rowCellClass(VRQCalendarCell::classOf<VRQCalendarRowCell>()) {}

VRQCalendarView::~VRQCalendarView() {
    if (!m_tableView) return;
    m_tableView->setDataSource({});
    m_tableView->setDelegate({});
}

std::shared_ptr<VRQCalendarView> VRQCalendarView::initWithFrame(const pf::Rect& frame) {
    auto view = std::make_shared<VRQCalendarView>(Token{}, frame);
    view->m_tableView = pf::TableView::create(view->bounds(), pf::TableViewStyle::Plain);
    view->m_tableView->setDataSource(std::weak_ptr<pf::TableViewDataSource>(view));
    view->m_tableView->setDelegate(std::weak_ptr<pf::TableViewDelegate>(view));
    view->m_tableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    view->m_tableView->setAutoresizingMask(pf::Autoresizing::FlexibleWidth | pf::Autoresizing::FlexibleHeight);
    view->m_tableView->setBounces(false);
    view->addSubview(view->m_tableView);
    return view;
}

void VRQCalendarView::setFirstDate(double date) { m_firstDate = m_calendar.firstOfMonth(date); }

void VRQCalendarView::setLastDate(double date) {
    m_lastDate = m_calendar.addDays(m_calendar.addMonths(m_calendar.firstOfMonth(date), 1), -1);
}

void VRQCalendarView::setSelectedDate(double date) {
    const double day = m_calendar.startOfDay(date);
    if (!allowsSelectingDate(day)) return;
    if (auto previous = cellForRowAtDate(m_selectedDate)) previous->selectColumnForDate(std::nullopt);
    if (auto next = cellForRowAtDate(day)) next->selectColumnForDate(day);
    // Stored before the scroll: rows the scroll brings in are made at once and mark the day.
    m_selectedDate = day;
    if (m_pagingEnabled && numberOfSections() > 0) {
        m_tableView->scrollToRowAtIndexPath({sectionForDate(day), 0}, pf::TableViewScrollPosition::Top, true);
    }
    if (auto d = delegate()) d->calendarViewDidSelectDate(*this, day);
}

bool VRQCalendarView::allowsSelectingDate(double date) {
    auto d = delegate();
    return !d || !d->answersShouldSelectDate() || d->calendarViewShouldSelectDate(*this, date);
}

void VRQCalendarView::scrollToDate(double date, bool animated) {
    if (numberOfSections() == 0) return;
    m_tableView->scrollToRowAtIndexPath({sectionForDate(date), 0}, pf::TableViewScrollPosition::Top, animated);
}

void VRQCalendarView::setBackgroundColor(const pf::Color& c) {
    pf::View::setBackgroundColor(c);
    if (m_tableView) m_tableView->setBackgroundColor(c);
}

void VRQCalendarView::layoutSubviews() {
    pf::View::layoutSubviews();
    m_tableView->setFrame(bounds());
}

int VRQCalendarView::numberOfSections() const {
    if (!m_firstDate || !m_lastDate) return 0;
    return std::max(0, m_calendar.monthsBetween(*m_firstDate, *m_lastDate) + 1);
}

int VRQCalendarView::numberOfRowsInSection(int section) const {
    return m_calendar.weeksInMonth(firstOfMonthForSection(section)) + 1;
}

double VRQCalendarView::firstOfMonthForSection(int section) const {
    return m_calendar.addMonths(m_firstDate.value_or(0), section);
}

int VRQCalendarView::sectionForDate(double date) const {
    const int last = numberOfSections() - 1;
    if (last < 0) return 0;
    return std::clamp(m_calendar.monthsBetween(*m_firstDate, m_calendar.firstOfMonth(date)), 0, last);
}

std::optional<pf::IndexPath> VRQCalendarView::indexPathForRowAtDate(std::optional<double> date) const {
    if (!date || numberOfSections() == 0) return std::nullopt;
    const int section = sectionForDate(*date);
    const double first = firstOfMonthForSection(section);
    // A date outside the months stands for the first week of the first month or the last
    // week of the last.
    if (*date < first) return pf::IndexPath::forRow(1, section);
    if (m_calendar.firstOfMonth(*date) > first)
        return pf::IndexPath::forRow(numberOfRowsInSection(section) - 1, section);
    return pf::IndexPath::forRow(m_calendar.weekOfMonth(*date) - m_calendar.weekOfMonth(first) + 1, section);
}

std::shared_ptr<VRQCalendarRowCell> VRQCalendarView::cellForRowAtDate(std::optional<double> date) const {
    auto indexPath = indexPathForRowAtDate(date);
    if (!indexPath) return nullptr;
    return std::dynamic_pointer_cast<VRQCalendarRowCell>(m_tableView->cellForRowAtIndexPath(*indexPath));
}

const VRQCalendarCell::Class& VRQCalendarView::cellClassForRowAtIndexPath(const pf::IndexPath& indexPath) const {
    return indexPath.row == 0 ? m_headerCellClass : m_rowCellClass;
}

std::shared_ptr<VRQCalendarCell> VRQCalendarView::makeHeaderCellWithIdentifier(const std::string& identifier) {
    auto cell = m_headerCellClass.initWithCalendar(m_calendar, identifier);
    if (cell) cell->setCalendarView(weakSelf<VRQCalendarView>());
    return cell;
}

int VRQCalendarView::numberOfSectionsInTableView(pf::TableView&) { return numberOfSections(); }

int VRQCalendarView::tableViewNumberOfRowsInSection(pf::TableView&, int section) {
    return numberOfRowsInSection(section);
}

std::shared_ptr<pf::TableViewCell> VRQCalendarView::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                                   const pf::IndexPath& indexPath) {
    if (indexPath.row == 0) {
        if (auto reused = tableView.dequeueReusableCellWithIdentifier(kCalendarHeaderIdentifier)) return reused;
        return makeHeaderCellWithIdentifier(kCalendarHeaderIdentifier);
    }
    if (auto reused = tableView.dequeueReusableCellWithIdentifier(kCalendarRowIdentifier)) return reused;
    auto cell = m_rowCellClass.initWithCalendar(m_calendar, kCalendarRowIdentifier);
    if (!cell) return nullptr;
    cell->setBackgroundColor(backgroundColor());
    if (auto row = std::dynamic_pointer_cast<VRQCalendarRowCell>(cell)) row->setStageDataDic(m_stageDataDic);
    cell->setCalendarView(weakSelf<VRQCalendarView>());
    return cell;
}

void VRQCalendarView::tableViewWillDisplayCell(pf::TableView&, pf::TableViewCell& tableCell,
                                               const pf::IndexPath& indexPath) {
    auto* cell = dynamic_cast<VRQCalendarCell*>(&tableCell);
    if (!cell) return;
    const double first = firstOfMonthForSection(indexPath.section);
    cell->setFirstOfMonth(first);
    if (indexPath.row == 0) return;
    auto* row = dynamic_cast<VRQCalendarRowCell*>(cell);
    if (!row) return;
    const double weekStart = m_calendar.addDays(first, 1 - m_calendar.weekdayOrdinal(first));
    row->setBeginningDate(m_calendar.addDays(weekStart, 7 * (indexPath.row - 1)));
    row->selectColumnForDate(m_selectedDate);
    row->setBottomRow(indexPath.row == numberOfRowsInSection(indexPath.section) - 1);
}

double VRQCalendarView::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    return cellClassForRowAtIndexPath(indexPath).cellHeight();
}

void VRQCalendarView::scrollViewWillEndDragging(pf::ScrollView& scrollView, pf::Point, pf::Point& targetContentOffset) {
    if (!m_pagingEnabled || &scrollView != m_tableView.get()) return;
    auto indexPath = m_tableView->indexPathForRowAtPoint(targetContentOffset);
    if (!indexPath) return;
    const int section =
        indexPath->row >= 3 ? std::min(indexPath->section + 1, numberOfSections() - 1) : indexPath->section;
    targetContentOffset.y = m_tableView->rectForSection(section).origin.y;
}
