#pragma once
// A one-column tablet list of the channel's microblog statuses, twenty a page, meant to sit
// inside the tablet interaction tab, its host: the status detail, the user page, the picture
// viewer and the in-app browser appear on the host. Without a host they have nowhere to
// appear and nothing opens. It never takes the microblog manager's delegate for itself; it
// hears the sign-in results from the manager's notifications.
#include "data/QBServiceManager.h"
#include "microblog/WeiboCell.h"
#include "microblog/WeiboListPaging.h"
#include "microblog/WeiboRowsScreen.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBRequesFailedView;
class QBWebViewWithImage;
class QBWeiboInfoiPadViewController;
class QBWeiboiPadUserViewController;

class QBIPadWeiboListViewController : public WeiboRowsScreen, public QBServiceManagerDelegate {
public:
    static constexpr const char* kLayoutName = "QBIPadWeiboListViewController";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kUserPagePrompt = "您需要绑定新浪微博\n才能查看此用户的微博主页";
    static constexpr const char* kBindFailed = "新浪微博绑定失败:(";
    static constexpr const char* kBound = "新浪微博绑定成功:)";
    static constexpr int kPageSize = 20;
    static constexpr double kPictureDelay = 0.5;
    static constexpr double kWidth = 650;
    static constexpr double kHeight = 698;

    explicit QBIPadWeiboListViewController(Token token) : WeiboRowsScreen(token) { m_isRefreshing = true; }
    ~QBIPadWeiboListViewController() override;
    static std::shared_ptr<QBIPadWeiboListViewController> initWithNibName(const std::string& nibName = kLayoutName);

    std::shared_ptr<pf::ViewController> hudong() const { return m_hudong.lock(); }
    void setHudong(const std::shared_ptr<pf::ViewController>& host) { m_hudong = host; }

    void loadView() override;
    void viewDidLoad() override;
    void loadData();
    void loadSubviews();
    void requestData();
    void reloadCellDataWithCell(WeiboCell& cell, int index, bool showLineView = true) override;
    // What row `index` draws.
    WeiboCell::Content cellContent(int index, bool showLineView = true) const override;
    void enterWeiboMainViewWithIndex(int index);
    void refreshDone();
    void showRequestFailedView();
    void showLoadingView();
    void hideLoadingView();

    // List server.
    void requestDidFinished(const pf::Value& reply) override;
    void requestDidFailed() override;

    // Scrolling: a drag past the end asks for the next page.
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    // Pull to refresh: held while a page is out.
    void nivRefreshTableDidTriggerRefresh(int direction) override;

    // The author's avatar opens the user page; the rows have no comment button here.
    void weiboCellHeaderImageViewDidClickWithReuseIdentifier(const std::string& identifier) override;
    void weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string& identifier) override;

    // Manager notifications.
    void sinaweiboDidLoginFailedNotification();
    void sinaweiboReceivedUserNameFailedNotification();
    void sinaweiboReceivedUserNameSuccessNotification(const pf::Value& user);

    const WeiboListPaging& paging() const { return m_paging; }
    int currentPage() const { return m_paging.currentPage(); }
    bool isRequesting() const { return m_paging.isRequesting(); }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_refreshHeader; }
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
    WeiboCell::Layout cellLayout() const override { return WeiboCell::Layout::TabletList; }
    void openRow(int row) override { enterWeiboMainViewWithIndex(row); }
    void openPicture(const std::shared_ptr<QBWebViewWithImage>& picture, const std::string& url) override;
    void followLink(const std::string& url) override;

    std::weak_ptr<pf::ViewController> m_hudong;
    std::shared_ptr<QBServiceManager> m_serviceManager;
    WeiboListPaging m_paging{kPageSize};
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBRequesFailedView> m_failedView;
    std::shared_ptr<QBWeiboInfoiPadViewController> m_weiboInfoiPadViewController;
    std::shared_ptr<QBWeiboiPadUserViewController> m_weiboiPadUserViewController;
};
