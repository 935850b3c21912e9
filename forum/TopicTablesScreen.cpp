#include "forum/TopicTablesScreen.h"

#include "data/QBServer.h"
#include "data/WDUserManager.h"
#include "forum/ForumRowStyle.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "widgets/NIVRefreshTableHeaderView.h"

TopicTablesScreen::TopicTablesScreen(Token token, int lists, std::string deleteTitle, double loadMoreSlack)
    : pf::ViewController(token), m_tables(static_cast<size_t>(lists)), m_headers(static_cast<size_t>(lists)),
      m_rows(static_cast<size_t>(lists)), m_refreshing(static_cast<size_t>(lists), false),
      m_deleteTitle(std::move(deleteTitle)), m_loadMoreSlack(loadMoreSlack) {}

TopicTablesScreen::~TopicTablesScreen() {
    for (auto& table : m_tables) {
        if (!table) continue;
        table->setDataSource({});
        table->setDelegate({});
    }
    for (auto& header : m_headers)
        if (header) header->setDelegate({});
    for (const auto& request : m_deletions) request->cancel();
}

NIVRefreshTableHeaderView* TopicTablesScreen::frontHeader() const {
    return m_headers.at(static_cast<size_t>(m_front)).get();
}

pf::TableView* TopicTablesScreen::frontTable() const { return m_tables.at(static_cast<size_t>(m_front)).get(); }

// MARK: Refresh and paging

void TopicTablesScreen::scrollViewDidScroll(pf::ScrollView&) {
    auto* header = frontHeader();
    auto* table = frontTable();
    if (header && table) header->nivRefreshScrollViewDidScroll(*table);
}

void TopicTablesScreen::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    auto* header = frontHeader();
    auto* table = frontTable();
    if (header && table) header->nivRefreshScrollViewDidEndDragging(*table);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height() + m_loadMoreSlack)
        loadMore(scrollView);
}

void TopicTablesScreen::nivRefreshTableDidTriggerRefresh(int) {
    m_refreshing[static_cast<size_t>(m_front)] = true;
    refresh();
}

bool TopicTablesScreen::nivRefreshTableDataSourceIsLoading(pf::View&) {
    return m_refreshing[static_cast<size_t>(m_front)];
}

// MARK: Deleting an own topic

bool TopicTablesScreen::tableViewCanEditRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath&) {
    return m_ownList >= 0 && m_front == m_ownList && &tableView == m_tables[static_cast<size_t>(m_ownList)].get();
}

void TopicTablesScreen::tableViewCommitEditingStyle(pf::TableView& tableView, pf::TableViewCellEditingStyle,
                                                    const pf::IndexPath& indexPath) {
    if (!tableViewCanEditRowAtIndexPath(tableView, indexPath)) return;
    const auto& rows = m_rows[static_cast<size_t>(m_ownList)];
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size()) return;
    deleteTopicWithTopicDict(rows[static_cast<size_t>(indexPath.row)], indexPath.row);
}

std::string TopicTablesScreen::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(pf::TableView&,
                                                                                          const pf::IndexPath&) {
    return m_deleteTitle;
}

void TopicTablesScreen::sendDeletion(const pf::Value& topic, int row, int64_t sid) {
    const int64_t topicid = pf::integerAt(topic, "topicid");
    auto request = pf::HttpRequest::requestWithURL(QBServer::contentURL("UpdateTopic"));
    request->setRequestMethod("POST");
    request->setPostValue("pkey", WDUserManager::getUserPkey().value_or(""));
    request->setPostValue("sid", std::to_string(sid));
    request->setPostValue("topicid", std::to_string(topicid));
    request->setPostValue("method", "UpdateTopic");
    request->setTag(row);
    pf::Value info = pf::Value::object();
    info["topicid"] = topicid;
    request->setUserInfo(info);
    std::weak_ptr<TopicTablesScreen> weak = sharedSelf<TopicTablesScreen>();
    request->setCompletionBlock([weak](pf::HttpRequest& r) {
        if (auto me = weak.lock()) me->deletionEnded(r, true);
    });
    request->setFailedBlock([weak](pf::HttpRequest& r) {
        if (auto me = weak.lock()) me->deletionEnded(r, false);
    });
    m_deletions.insert(request);
    request->startAsynchronous();
}

void TopicTablesScreen::deletionEnded(pf::HttpRequest& request, bool answered) {
    auto kept = request.shared_from_this();
    if (!m_deletions.erase(kept)) return;
    if (!answered) {
        deletionAnswered(Deletion::Failed, {});
        return;
    }
    const auto reply = pf::parseJSON(request.responseString());
    if (!reply || !QBServer::isSuccess(*reply)) {
        deletionAnswered(Deletion::Refused, request.responseString());
        return;
    }
    // The list may have been reloaded since: the topic is found by its id.
    if (m_ownList >= 0)
        ForumRowStyle::removeTopic(m_rows[static_cast<size_t>(m_ownList)], *m_tables[static_cast<size_t>(m_ownList)],
                                   pf::integerAt(request.userInfo(), "topicid"));
    deletionAnswered(Deletion::Done, request.responseString());
}
