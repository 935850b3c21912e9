#pragma once
// A screen around one list with the pull-to-refresh header over it: it forwards the list's
// scrolling to the header, answers the header's questions, and asks the screen for the
// first page again on a pull and for a further page when the list is let go past its end.
#include "platform/Forward.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshSource.h"

#include <memory>
#include <optional>

class NIVRefreshTableHeaderView;

class RefreshingListScreen : public pf::ViewController,
                             public pf::TableViewDataSource,
                             public pf::TableViewDelegate,
                             public PullRefreshSource {
public:
    // A refresh or the first load is running.
    bool isLoading() const { return m_isRefreshing; }

    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;

protected:
    RefreshingListScreen(Token token, bool loading) : pf::ViewController(token), PullRefreshSource(loading) {}

    // The list and its header once built; a further page is asked when the list is let go
    // more than `pastEnd` points beyond its end.
    void setRefreshingList(std::shared_ptr<pf::TableView> list, std::shared_ptr<NIVRefreshTableHeaderView> header,
                           double pastEnd);
    // A load ended: the header closes.
    void finishLoading();
    virtual void reloadFirstPage() = 0;
    virtual void loadFurtherPage() = 0;

private:
    std::shared_ptr<pf::TableView> m_list;
    std::shared_ptr<NIVRefreshTableHeaderView> m_header;
    double m_pastEnd = 0;
};
