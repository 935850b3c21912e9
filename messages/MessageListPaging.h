#pragma once
// How every paged message list answers its table, once: a drag past the end asks the next
// page, a pull asks page 1, the refresh header follows the scrolling and the lists in the phone
// look lay a grey strip over each section. Each list asks its own server method in requestPage.
#include "messages/MessagePagedList.h"
#include "platform/Forward.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <memory>
#include <optional>

class NIVRefreshTableHeaderView;

class MessageListPaging : public pf::TableViewDataSource, public pf::TableViewDelegate, public NIVRefreshTableDelegate {
public:
    // As wide as the view the table lies in.
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView& tableView, int section) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;

    int pageno() const { return m_list.pageno(); }
    bool ismoredata() const { return m_list.ismoredata(); }
    bool isRequesting() const { return m_list.isRequesting(); }
    const std::shared_ptr<pf::TableView>& table() const { return m_list.table(); }
    const std::shared_ptr<NIVRefreshTableHeaderView>& refreshHeaderView() const { return m_list.refreshHeaderView(); }

protected:
    explicit MessageListPaging(bool pullWaitsForPage) : m_list(pullWaitsForPage) {}

    // Asks the list's server method for the page `pageno`; nothing while an answer is awaited.
    virtual void requestPage() = 0;

    MessagePagedList m_list;
};
