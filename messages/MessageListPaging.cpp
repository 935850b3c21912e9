#include "messages/MessageListPaging.h"

#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

void MessageListPaging::buildList(pf::View& root, const MessagePagedList::Look& look,
                                  const std::shared_ptr<MessageListPaging>& self) {
    m_list.build(root, look, self);
    const pf::Rect& f = look.frame;
    addRefreshHeader(m_list.table(), self,
                     look.faceHeader ? NIVRefreshTableHeaderView::initWithFrame({0, -f.height(), f.width(), f.height()},
                                                                                nullptr, nullptr)
                                     : nullptr);
    m_refreshHeader->refreshLastUpdatedDate();
}

void MessageListPaging::pageEnded() {
    m_list.endRequest();
    pullEnded();
}

std::shared_ptr<pf::View> MessageListPaging::tableViewViewForHeaderInSection(pf::TableView& tableView, int) {
    if (!m_list.sectionStrips() || !tableView.superview()) return nullptr;
    return MessagePagedList::sectionStrip(tableView.superview()->frame().width());
}

void MessageListPaging::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) {
    PullRefreshTable::scrollViewDidEndDragging(scrollView, willDecelerate);
    if (m_list.draggedForNextPage(scrollView)) requestPage();
}

void MessageListPaging::nivRefreshTableDidTriggerRefresh(int) {
    if (!m_list.takesPull()) return;
    m_isRefreshing = true;
    if (m_list.pulled()) requestPage();
}
