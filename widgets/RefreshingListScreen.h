#pragma once
// A screen around one list with the pull-to-refresh header over it: it asks the screen for
// the first page again on a pull and for a further page when the list is let go past its end.
#include "platform/Forward.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshTable.h"

#include <memory>

class NIVRefreshTableHeaderView;

class RefreshingListScreen : public pf::ViewController, public PullRefreshTable {
public:
    // A refresh or the first load is running.
    bool isLoading() const { return m_isRefreshing; }

    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;

protected:
    RefreshingListScreen(Token token, bool loading) : pf::ViewController(token), PullRefreshTable(loading) {}

    // The list once built, with its header (the arrow one unless another is given); a further
    // page is asked when the list is let go more than `pastEnd` points beyond its end.
    void setRefreshingList(const std::shared_ptr<pf::TableView>& list, double pastEnd,
                           std::shared_ptr<NIVRefreshTableHeaderView> header = nullptr);
    virtual void reloadFirstPage() = 0;
    virtual void loadFurtherPage() = 0;

private:
    double m_pastEnd = 0;
};
