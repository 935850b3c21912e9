#pragma once
// What a list's owner answers its pull-to-refresh headers: that the list was brought up to
// date just now (PullRefreshDate, for owners that tell their loading in their own way), and
// whether a refresh is running (PullRefreshSource).
#include "widgets/NIVRefreshTableDelegate.h"

#include <optional>

class PullRefreshDate : public NIVRefreshTableDelegate {
public:
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;
};

class PullRefreshSource : public PullRefreshDate {
public:
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override { return m_isRefreshing; }

protected:
    explicit PullRefreshSource(bool refreshing = false) : m_isRefreshing(refreshing) {}

    bool m_isRefreshing;
};
