#pragma once
// A one-column tablet list of the channel's microblog statuses, twenty a page, meant to sit
// inside the tablet interaction tab, its host: the status detail, the user page, the picture
// viewer and the in-app browser appear on the host. Without a host they have nowhere to
// appear and nothing opens. It never takes the microblog manager's delegate for itself; it
// hears the sign-in results from the manager's notifications.
#include "data/QBServiceManager.h"
#include "microblog/WeiboCell.h"
#include "microblog/WeiboCellDelegate.h"
#include "microblog/WeiboListPaging.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBRequesFailedView;
class QBWeiboInfoiPadViewController;
class QBWeiboiPadUserViewController;

class QBIPadWeiboListViewController : public pf::ViewController,
                                      public pf::TableViewDataSource,
                                      public pf::TableViewDelegate,
                                      public QBServiceManagerDelegate,
                                      public WeiboCellDelegate,
                                      public NIVRefreshTableDelegate {
public:
    static constexpr const char* kLayoutName = "QBIPadWeiboListViewController";
    static constexpr const char* kCellIdentifier = "weiboCellIdentifier";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kUserPagePrompt = "您需要绑定新浪微博\n才能查看此用户的微博主页";
    static constexpr const char* kBindFailed = "新浪微博绑定失败:(";
    static constexpr const char* kBound = "新浪微博绑定成功:)";
    static constexpr int kPageSize = 20;
    static constexpr double kPictureDelay = 0.5;
    static constexpr double kHeaderInset = 65;
    static constexpr double kWidth = 650;
    static constexpr double kHeight = 698;

    explicit QBIPadWeiboListViewController(Token token) : pf::ViewController(token) {}
    ~QBIPadWeiboListViewController() override;
    static std::shared_ptr<QBIPadWeiboListViewController> initWithNibName(const std::string& nibName = kLayoutName);

    std::shared_ptr<pf::ViewController> hudong() const { return m_hudong.lock(); }
    void setHudong(const std::shared_ptr<pf::ViewController>& host) { m_hudong = host; }

    void loadView() override;
    void viewDidLoad() override;
    void loadData();
    void loadSubviews();
    void requestData();
    void reloadCellDataWithCell(WeiboCell& cell, int index, bool showLineView = true);
    // What row `index` draws.
    WeiboCell::Content cellContent(int index, bool showLineView = true) const;
    int getIndex(const std::string& cellIdentifier) const;
    void enterWeiboMainViewWithIndex(int index);
    void requestCellHeaderImage();
    void requestCellInfoImage();
    void refreshDone();
    void showRequestFailedView();
    void showLoadingView();
    void hideLoadingView();

    // List server.
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    // Table.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

    // Pull to refresh.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return m_isLoading; }
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;

    // Rows.
    void weiboCellHeaderImageViewDidClickWithReuseIdentifier(const std::string& identifier) override;
    void weiboCellInfoImageViewDidClickWithReuseIdentifier(const std::string& identifier) override;
    void weiboCellRClabelDidSelectLinkWithURL(const std::string& url) override;
    void weiboCellRClabelDidSelectWithReuseIdentifier(const std::string& identifier) override;
    void weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string& identifier) override;

    // Manager notifications.
    void sinaweiboDidLoginFailedNotification();
    void sinaweiboReceivedUserNameFailedNotification();
    void sinaweiboReceivedUserNameSuccessNotification(const pf::Value& user);

    const std::vector<pf::Value>& dataArray() const { return m_dataArray; }
    const std::vector<double>& weiboCellHeightArray() const { return m_weiboCellHeightArray; }
    const WeiboListPaging& paging() const { return m_paging; }
    int currentPage() const { return m_paging.currentPage(); }
    bool isRequesting() const { return m_paging.isRequesting(); }
    bool isLoading() const { return m_isLoading; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QBRequesFailedView>& failedView() const { return m_failedView; }
    const std::shared_ptr<QBWeiboInfoiPadViewController>& weiboInfoiPadViewController() const {
        return m_weiboInfoiPadViewController;
    }
    const std::shared_ptr<QBWeiboiPadUserViewController>& weiboiPadUserViewController() const {
        return m_weiboiPadUserViewController;
    }

private:
    void send(int page);
    void afterReplyApplied();
    void failedToLoad();
    void toast(const std::string& text);
    std::shared_ptr<WeiboCell> visibleRow(const std::string& cellIdentifier) const;

    std::weak_ptr<pf::ViewController> m_hudong;
    std::shared_ptr<QBServiceManager> m_serviceManager;
    WeiboListPaging m_paging{kPageSize};
    std::vector<pf::Value> m_dataArray;
    std::vector<double> m_weiboCellHeightArray;
    bool m_isLoading = true;
    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBRequesFailedView> m_failedView;
    std::shared_ptr<QBWeiboInfoiPadViewController> m_weiboInfoiPadViewController;
    std::shared_ptr<QBWeiboiPadUserViewController> m_weiboiPadUserViewController;
};
