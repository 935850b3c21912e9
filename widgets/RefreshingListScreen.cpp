#include "widgets/RefreshingListScreen.h"

#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

void RefreshingListScreen::setRefreshingList(std::shared_ptr<pf::TableView> list,
                                             std::shared_ptr<NIVRefreshTableHeaderView> header, double pastEnd) {
    m_list = std::move(list);
    m_header = std::move(header);
    m_pastEnd = pastEnd;
}

void RefreshingListScreen::finishLoading() {
    if (m_header && m_list) m_header->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_list);
    m_isRefreshing = false;
}

void RefreshingListScreen::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (&scrollView == m_list.get() && m_header) m_header->nivRefreshScrollViewDidScroll(scrollView);
}

void RefreshingListScreen::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (&scrollView != m_list.get() || !m_header) return;
    m_header->nivRefreshScrollViewDidEndDragging(scrollView);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height() + m_pastEnd) loadFurtherPage();
}

void RefreshingListScreen::nivRefreshTableDidTriggerRefresh(int) {
    m_isRefreshing = true;
    reloadFirstPage();
}
