#pragma once
// The user's published topics (type 0) or the topics the user replied to (type 1), 20 a page
// with pull-down and load-more. Published topics can be deleted one by one or marked in edit
// mode; a marked topic leaves the list only when the server confirms its deletion.
#include "data/QBServiceManager.h"
#include "forum/TopicTablesScreen.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QBLoadingView;
class QBNavgationbar;

class QBLunTanMeViewController : public TopicTablesScreen, public QBServiceManagerDelegate {
public:
    static constexpr const char* kLayoutName = "QBLunTanMeViewController";
    static constexpr const char* kCellIdentifier = "luntanCellIdentifier";
    static constexpr int kPageSize = 20;
    static constexpr int kHiddenWhileEditingA = 1111;
    static constexpr int kHiddenWhileEditingB = 2222;
    static constexpr double kRefreshDelay = 0.2;

    explicit QBLunTanMeViewController(Token token);
    ~QBLunTanMeViewController() override;
    static std::shared_ptr<QBLunTanMeViewController> initWithNibName(const std::string& nibName = kLayoutName);

    // 0 published, 1 replied.
    int type() const { return m_type; }
    void setType(int value) {
        m_type = value;
        m_ownList = value == 0 ? 0 : -1;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // A page of topics, answered through the QBServiceManagerDelegate.
    void requestData();
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;
    void refreshDown();
    void reloadTable();
    // A swiped row: the loading view shows until every deletion is answered.
    void deleteTopicWithTopicDict(const pf::Value& topic, int row) override;
    void editButtonClick();

    // Table
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;

    const std::vector<pf::Value>& dataArray() const { return m_rows[0]; }
    // Topic ids of the rows marked in edit mode.
    const std::set<int64_t>& deleteDic() const { return m_deleteDic; }
    int currentPage() const { return m_currentPage; }
    bool isLoading() const { return m_refreshing[0]; }
    bool isEditing() const { return m_isEditing; }
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::TableView>& table() const { return m_tables[0]; }
    const std::shared_ptr<pf::Button>& editButton() const { return m_editButton; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }

private:
    void refresh() override;
    void loadMore(pf::ScrollView& scrollView) override;
    void deletionAnswered(Deletion outcome, const std::string& response) override;
    void showLoadingView();
    void hideLoadingView();
    void toast(const std::string& text);
    double rowHeight(const pf::Value& topic) const;

    std::shared_ptr<QBServiceManager> m_serviceManager;
    std::set<int64_t> m_deleteDic;
    int m_currentPage = 1;
    int m_requestDataSize = kPageSize;
    int m_userID = 0;
    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::Button> m_editButton;
    std::shared_ptr<QBLoadingView> m_loadingView;
    bool m_isEditing = false;
    int m_type = 0;
};
