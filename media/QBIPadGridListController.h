#pragma once
// What the tablet wallpaper and vote lists share: a three-column waterfall grid of the
// content server's entries, 30 a page, kept as the reply's dictionaries; the first page
// under the loading header, pull to refresh, a further page on a drag past the end, the
// failure view over an empty list and the toast for an empty page. Subclasses give the
// request, the geometry, the cards and the tap.
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshSource.h"
#include "widgets/WaterflowViewDataSource.h"
#include "widgets/WaterflowViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBRequesFailedView;
class WaterflowView;

class QBIPadGridListController : public pf::ViewController,
                                 public WaterflowViewDataSource,
                                 public WaterflowViewDelegate,
                                 public pf::HttpRequestDelegate,
                                 public PullRefreshDate {
public:
    static constexpr int kRequestSize = 30;
    static constexpr double kTopInset = 65;
    static constexpr double kLoadMoreDistance = 80;
    static constexpr double kToastY = 354;
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kNoMoreText = "没有更多内容了";
    static constexpr const char* kCardIdentifier = "cellIdentfier";

    explicit QBIPadGridListController(Token token) : pf::ViewController(token) {}
    ~QBIPadGridListController() override;

    // The embedding screen, over whose view the detail panel is shown. Not kept alive.
    std::shared_ptr<pf::ViewController> viewController() const { return m_viewController.lock(); }
    void setViewController(const std::shared_ptr<pf::ViewController>& controller) { m_viewController = controller; }

    void viewDidLoad() override;
    // Asks for `currentPage`, the loading view in front.
    void sendRequest();

    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // WaterflowViewDataSource / WaterflowViewDelegate
    int flowViewNumberOfCells(WaterflowView& flowView) override;
    int flowViewNumberOfColumns(WaterflowView&) override { return 3; }
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View&) override { return m_isLoading; }

    const std::vector<pf::Value>& dataArray() const { return m_dataArray; }
    int currentPage() const { return m_currentPage; }
    int requestSize() const { return m_requestSize; }
    bool isLoading() const { return m_isLoading; }
    const std::shared_ptr<WaterflowView>& myFlowView() const { return m_myFlowView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& headerView() const { return m_headerView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QBRequesFailedView>& failedView() const { return m_failedView; }
    const std::shared_ptr<pf::HttpRequest>& request() const { return m_request; }

    // The picture address with "&width=" and the card width, doubled on the 2x modes.
    static std::string pictureAddress(const std::string& url, int width);
    // The card's date text: the entry's server time as compareDate gives it, cut to 10
    // characters.
    static std::string dateText(const pf::Value& entry);

protected:
    // "/mivost/<path>?method=<method>&pagesize=30&pageno=<currentPage>".
    virtual std::string listPath() const = 0;
    virtual std::string listMethod() const = 0;
    // The reply's list key ("paperlist") and the failed request's log line.
    virtual std::string listKey() const = 0;
    virtual std::string failureLog() const = 0;
    // The detail panel is made with the views.
    virtual void makeDetailPanel() = 0;

    const pf::Value* entryAt(const pf::IndexPath& indexPath) const;

private:
    void endRefresh();
    void showFailedView();
    void cancelRequest();
    void toast(const std::string& text);

    std::weak_ptr<pf::ViewController> m_viewController;
    std::vector<pf::Value> m_dataArray;
    int m_currentPage = 1;
    int m_requestSize = kRequestSize;
    bool m_isLoading = false;
    std::shared_ptr<pf::HttpRequest> m_request;
    std::shared_ptr<WaterflowView> m_myFlowView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_headerView;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBRequesFailedView> m_failedView;
};
