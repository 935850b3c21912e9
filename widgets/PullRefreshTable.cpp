#include "widgets/PullRefreshTable.h"

#include "data/QBUtil.h"
#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

#include <utility>

PullRefreshTable::~PullRefreshTable() {
    if (m_refreshHeader) m_refreshHeader->setDelegate({});
}

std::shared_ptr<NIVRefreshTableHeaderView> PullRefreshTable::arrowHeaderOver(const pf::Rect& tableFrame) {
    auto header =
        NIVRefreshTableHeaderView::initWithFrame({0, -tableFrame.height(), tableFrame.width(), tableFrame.height()});
    header->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    return header;
}

void PullRefreshTable::addRefreshHeader(const std::shared_ptr<pf::TableView>& table,
                                        const std::shared_ptr<NIVRefreshTableDelegate>& owner,
                                        std::shared_ptr<NIVRefreshTableHeaderView> header) {
    m_refreshTable = table;
    m_refreshHeader = header ? std::move(header) : arrowHeaderOver(table->frame());
    m_refreshHeader->setDelegate(owner);
    table->addSubview(m_refreshHeader);
}

void PullRefreshTable::pullEnded() {
    m_isRefreshing = false;
    auto table = m_refreshTable.lock();
    if (m_refreshHeader && table) m_refreshHeader->nivRefreshScrollViewDataSourceDidFinishedLoading(*table);
}

bool PullRefreshTable::isRefreshTable(const pf::ScrollView& scrollView) const {
    return m_refreshHeader && &scrollView == m_refreshTable.lock().get();
}

void PullRefreshTable::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (isRefreshTable(scrollView)) m_refreshHeader->nivRefreshScrollViewDidScroll(scrollView);
}

void PullRefreshTable::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (isRefreshTable(scrollView)) m_refreshHeader->nivRefreshScrollViewDidEndDragging(scrollView);
}
