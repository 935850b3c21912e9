#pragma once
// A table with the grey pull-to-refresh header above its content: the header follows the
// table's scrolling, shows a load running while the refresh flag is up and dates the last
// update now. The owner starts its load on the pull (nivRefreshTableDidTriggerRefresh) and ends
// it with pullEnded, which closes the header.
#include "platform/Forward.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "widgets/PullRefreshSource.h"

#include <memory>

class NIVRefreshTableHeaderView;

class PullRefreshTable : public pf::TableViewDataSource, public pf::TableViewDelegate, public PullRefreshSource {
public:
    ~PullRefreshTable() override;

    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;

protected:
    explicit PullRefreshTable(bool refreshing = false) : PullRefreshSource(refreshing) {}

    // Lays the header (the arrow one unless another is given) into the table, answered by the
    // owner.
    void addRefreshHeader(const std::shared_ptr<pf::TableView>& table,
                          const std::shared_ptr<NIVRefreshTableDelegate>& owner,
                          std::shared_ptr<NIVRefreshTableHeaderView> header = nullptr);
    // The load is over: the flag drops and the header closes.
    void pullEnded();
    bool isRefreshTable(const pf::ScrollView& scrollView) const;

    std::shared_ptr<NIVRefreshTableHeaderView> m_refreshHeader;

private:
    // The grey arrow header as large as the table, lying just above its content.
    static std::shared_ptr<NIVRefreshTableHeaderView> arrowHeaderOver(const pf::Rect& tableFrame);

    std::weak_ptr<pf::TableView> m_refreshTable;
};
