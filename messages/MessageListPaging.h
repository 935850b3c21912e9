#pragma once
// How every paged message list answers its table, once: a drag past the end asks the next
// page, a pull asks page 1 (through the pull-to-refresh table) and the lists in the phone look
// lay a grey strip over each section. Each list asks its own server method in requestPage.
#include "messages/MessagePagedList.h"
#include "platform/Forward.h"
#include "widgets/PullRefreshTable.h"

#include <memory>

class MessageListPaging : public PullRefreshTable {
public:
    // As wide as the view the table lies in.
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView& tableView, int section) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void nivRefreshTableDidTriggerRefresh(int direction) override;

    int pageno() const { return m_list.pageno(); }
    bool ismoredata() const { return m_list.ismoredata(); }
    bool isRequesting() const { return m_list.isRequesting(); }
    const std::shared_ptr<pf::TableView>& table() const { return m_list.table(); }
    const std::shared_ptr<NIVRefreshTableHeaderView>& refreshHeaderView() const { return m_refreshHeader; }

protected:
    explicit MessageListPaging(bool pullWaitsForPage) : m_list(pullWaitsForPage) {}

    // Asks the list's server method for the page `pageno`; nothing while an answer is awaited.
    virtual void requestPage() = 0;
    // Lays the list into root with its refresh header, all answered by the list's screen.
    void buildList(pf::View& root, const MessagePagedList::Look& look, const std::shared_ptr<MessageListPaging>& self);
    // An answer or a failure arrived: the next request may go and the header closes.
    void pageEnded();

    MessagePagedList m_list;
};
