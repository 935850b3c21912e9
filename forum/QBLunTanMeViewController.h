#pragma once
// The user's published topics (type 0) or the topics the user replied to (type 1), 20 a page
// with pull-down and load-more. Published topics can be deleted one by one or marked in edit
// mode; a marked topic leaves the list only when the server confirms its deletion.
#include "data/QBServiceManager.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBNavgationbar;

class QBLunTanMeViewController : public pf::ViewController,
                                 public QBServiceManagerDelegate,
                                 public pf::TableViewDataSource,
                                 public pf::TableViewDelegate,
                                 public NIVRefreshTableDelegate,
                                 public pf::HttpRequestDelegate {
public:
    static constexpr const char* kLayoutName = "QBLunTanMeViewController";
    static constexpr const char* kCellIdentifier = "luntanCellIdentifier";
    static constexpr int kPageSize = 20;
    static constexpr int kHiddenWhileEditingA = 1111;
    static constexpr int kHiddenWhileEditingB = 2222;
    static constexpr double kRefreshDelay = 0.2;

    explicit QBLunTanMeViewController(Token token) : pf::ViewController(token) {}
    ~QBLunTanMeViewController() override;
    static std::shared_ptr<QBLunTanMeViewController> initWithNibName(const std::string& nibName = kLayoutName);

    // 0 published, 1 replied.
    int type() const { return m_type; }
    void setType(int value) { m_type = value; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestData();
    void deleteTopicWithTopicDict(const pf::Value& topic, int row);
    void editButtonClick();
    void refreshDown();
    void reloadTable();

    // QBServiceManagerDelegate
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;
    // pf::HttpRequestDelegate: topic deletions
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // Table
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(pf::TableView& tableView,
                                                                          const pf::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(pf::TableView& tableView, pf::TableViewCellEditingStyle style,
                                     const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;

    const std::vector<pf::Value>& dataArray() const { return m_dataArray; }
    // Topic ids of the rows marked in edit mode.
    const std::set<int64_t>& deleteDic() const { return m_deleteDic; }
    int currentPage() const { return m_currentPage; }
    bool isLoading() const { return m_isLoading; }
    bool isEditing() const { return m_isEditing; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<pf::Button>& editButton() const { return m_editButton; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }

private:
    void showLoadingView();
    void hideLoadingView();
    void toast(const std::string& text);
    bool removeTopic(int64_t topicID);
    double rowHeight(const pf::Value& topic) const;

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::shared_ptr<pf::TableView> m_table;
    std::vector<pf::Value> m_dataArray;
    std::set<int64_t> m_deleteDic;
    int m_currentPage = 1;
    int m_requestDataSize = kPageSize;
    int m_userID = 0;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<NIVRefreshTableHeaderView> m_tableHeaderView;
    std::shared_ptr<pf::Button> m_editButton;
    bool m_isLoading = true;
    std::shared_ptr<QBLoadingView> m_loadingView;
    bool m_isEditing = false;
    int m_type = 0;
    std::set<std::shared_ptr<pf::HttpRequest>> m_deletions;
};
