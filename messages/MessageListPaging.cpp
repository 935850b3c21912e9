#include "messages/MessageListPaging.h"

#include "platform/foundation/Environment.h"
#include "platform/ui/TableView.h"

std::shared_ptr<pf::View> MessageListPaging::tableViewViewForHeaderInSection(pf::TableView& tableView, int) {
    if (!m_list.sectionStrips() || !tableView.superview()) return nullptr;
    return MessagePagedList::sectionStrip(tableView.superview()->frame().width());
}

void MessageListPaging::scrollViewDidScroll(pf::ScrollView& scrollView) { m_list.didScroll(scrollView); }

void MessageListPaging::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (m_list.draggedForNextPage(scrollView)) requestPage();
}

void MessageListPaging::nivRefreshTableDidTriggerRefresh(int) {
    if (m_list.pulled()) requestPage();
}

bool MessageListPaging::nivRefreshTableDataSourceIsLoading(pf::View&) { return m_list.isLoading(); }

std::optional<double> MessageListPaging::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}
