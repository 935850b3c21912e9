/*
 * Connects one table to a pull-to-refresh header. `addRefreshHeader` places the header above the
 * table, the scroll callbacks pass on only that table's events, and `pullEnded` clears the pulling
 * flag and tells the header that loading finished. The table is held weakly, so once it is
 * released the forwarding and `pullEnded` do nothing.
 */
#include "messages/PullRefreshTable.h"

#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

#include <utility>

PullRefreshTable::~PullRefreshTable() {
    // Detaches this object as the header's delegate before it goes away.
    if (m_refreshHeader) m_refreshHeader->setDelegate({});
}

std::shared_ptr<NIVRefreshTableHeaderView> PullRefreshTable::arrowHeaderOver(const pf::Rect& tableFrame) {
    // The header is one table height tall and ends at the table's origin, so it shows only when
    // the table is pulled down. For example, a 704-high table puts it from y −704 to 0.
    auto header =
        NIVRefreshTableHeaderView::initWithFrame({0, -tableFrame.height(), tableFrame.width(), tableFrame.height()});
    header->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    return header;
}

void PullRefreshTable::addRefreshHeader(const std::shared_ptr<pf::TableView>& table,
                                        const std::shared_ptr<NIVRefreshTableDelegate>& owner,
                                        std::shared_ptr<NIVRefreshTableHeaderView> header) {
    m_refreshTable = table;
    // A null header is replaced by the default grey arrow header.
    m_refreshHeader = header ? std::move(header) : arrowHeaderOver(table->frame());
    m_refreshHeader->setDelegate(owner);
    table->addSubview(m_refreshHeader);
}

void PullRefreshTable::pullEnded() {
    m_pulling = false;
    auto table = m_refreshTable.lock();
    if (m_refreshHeader && table) m_refreshHeader->nivRefreshScrollViewDataSourceDidFinishedLoading(*table);
}

void PullRefreshTable::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_refreshHeader && &scrollView == m_refreshTable.lock().get())
        m_refreshHeader->nivRefreshScrollViewDidScroll(scrollView);
}

void PullRefreshTable::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (m_refreshHeader && &scrollView == m_refreshTable.lock().get())
        m_refreshHeader->nivRefreshScrollViewDidEndDragging(scrollView);
}

bool PullRefreshTable::nivRefreshTableDataSourceIsLoading(pf::View&) { return m_pulling; }

std::optional<double> PullRefreshTable::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}
