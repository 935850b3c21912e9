#pragma once
// What a list's owner answers its pull-to-refresh headers: whether a refresh is running, and
// that the list was brought up to date just now.
#include "widgets/NIVRefreshTableDelegate.h"

#include <optional>

class PullRefreshSource : public NIVRefreshTableDelegate {
public:
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override { return m_isRefreshing; }
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;

protected:
    explicit PullRefreshSource(bool refreshing = false) : m_isRefreshing(refreshing) {}

    bool m_isRefreshing;
};
