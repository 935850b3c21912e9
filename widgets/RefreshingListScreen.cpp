#include "widgets/RefreshingListScreen.h"

#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

#include <utility>

void RefreshingListScreen::setRefreshingList(const std::shared_ptr<pf::TableView>& list, double pastEnd,
                                             std::shared_ptr<NIVRefreshTableHeaderView> header) {
    addRefreshHeader(list, std::static_pointer_cast<NIVRefreshTableDelegate>(sharedSelf<RefreshingListScreen>()),
                     std::move(header));
    m_pastEnd = pastEnd;
}

void RefreshingListScreen::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) {
    if (!isRefreshTable(scrollView)) return;
    PullRefreshTable::scrollViewDidEndDragging(scrollView, willDecelerate);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height() + m_pastEnd) loadFurtherPage();
}

void RefreshingListScreen::nivRefreshTableDidTriggerRefresh(int) {
    m_isRefreshing = true;
    reloadFirstPage();
}
