#pragma once
// What the forum's topic lists share: tables pulled down to refresh and dragged past their end
// for more, one in front at a time, and the user's published topics deleted by a swipe, each by
// its own "UpdateTopic" request kept until answered. A list says what a refresh and a further
// page ask for and how a deletion's outcome is told.
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;

class TopicTablesScreen : public pf::ViewController,
                          public pf::TableViewDataSource,
                          public pf::TableViewDelegate,
                          public PullRefreshDate {
public:
    enum class Deletion { Done, Refused, Failed };

    // `lists` tables; `deleteTitle` on the swiped row's button; a further page once a table is
    // dragged `loadMoreSlack` points past its end.
    TopicTablesScreen(Token token, int lists, std::string deleteTitle, double loadMoreSlack = 0);
    // The tables and headers let go of the screen; deletions under way are cancelled unheard.
    ~TopicTablesScreen() override;

    // Sends the deletion of the user's topic; the row is the request's tag.
    virtual void deleteTopicWithTopicDict(const pf::Value& topic, int row) = 0;

    const std::vector<pf::Value>& dataArray(int list) const { return m_rows.at(static_cast<size_t>(list)); }
    const std::shared_ptr<pf::TableView>& table(int list) const { return m_tables.at(static_cast<size_t>(list)); }

    // Only the front table of the user's own topics takes a swipe.
    bool tableViewCanEditRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(pf::TableView& tableView, pf::TableViewCellEditingStyle style,
                                     const pf::IndexPath& indexPath) override;
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(pf::TableView& tableView,
                                                                           const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;

protected:
    // The front table's first page asked for again; its refresh flag is already set.
    virtual void refresh() = 0;
    // A table dragged past its end.
    virtual void loadMore(pf::ScrollView& scrollView) = 0;
    // A deletion answered; a deleted topic has already left its table.
    virtual void deletionAnswered(Deletion outcome, const std::string& response) = 0;

    // The "UpdateTopic" request of the topic as user `sid`.
    void sendDeletion(const pf::Value& topic, int row, int64_t sid);
    bool deletionsUnderWay() const { return !m_deletions.empty(); }
    // The front table and its header, which the pull and the drag concern.
    NIVRefreshTableHeaderView* frontHeader() const;
    pf::TableView* frontTable() const;

    std::vector<std::shared_ptr<pf::TableView>> m_tables;
    std::vector<std::shared_ptr<NIVRefreshTableHeaderView>> m_headers;
    std::vector<std::vector<pf::Value>> m_rows;
    // Per list: a refresh is running, as the header asks.
    std::vector<bool> m_refreshing;
    int m_front = 0;
    // The list of the user's published topics; -1 when there is none.
    int m_ownList = -1;

private:
    void deletionEnded(pf::HttpRequest& request, bool answered);

    std::string m_deleteTitle;
    double m_loadMoreSlack;
    std::set<std::shared_ptr<pf::HttpRequest>> m_deletions;
};
