#pragma once
// Tablet tab 3, the live tab: the phone live tab's content side by side under the top bar.
// The left pane, "直播", holds the live player pinned above today's programme guide; the right
// one, "节目单", the channel's programme page. Each pane pulls to refresh on its own. The
// guide and the page are asked for when the screen is built and then only by pulling; a
// 60-second timer redraws the rows so their marks follow the clock.
//
// The observers are added once, when the screen is built, and stay until it is destroyed:
// "LiveStopNotification" only stops playback.
#include "media/LivePlayer.h"
#include "media/LiveRequests.h"
#include "platform/Forward.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "widgets/NIVRefreshTableDelegate.h"
#include "widgets/NIVRefreshTableHeaderView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBLiveViewController_iPad : public pf::ViewController,
                                  public pf::TableViewDataSource,
                                  public pf::TableViewDelegate,
                                  public pf::WebViewDelegate,
                                  public NIVRefreshTableDelegate,
                                  public pf::HttpRequestDelegate {
public:
    static constexpr const char* kCellularText = "您现在使用的是3G网络，建议在Wifi下观看，土豪请随意";
    static constexpr const char* kConfirmTitle = "确定";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kLiveTitle = "直播";
    static constexpr const char* kProgramTitle = "节目单";
    static constexpr const char* kCellIdentifier = "cellIdentifier";
    static constexpr const char* kClockPicture = "live_clock.png";
    static constexpr double kRedrawInterval = 60;
    static constexpr double kJumpDelay = 0.5;
    static constexpr double kLoadingInset = 65;
    static constexpr int kProgramTag = 2;

    explicit QBLiveViewController_iPad(Token token) : pf::ViewController(token) {}
    ~QBLiveViewController_iPad() override;
    static std::shared_ptr<QBLiveViewController_iPad> initWithNibName(const std::string& nibName);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The guide and the programme page, as on the phone.
    void requestLiveListData();
    void requestProgram();
    bool hasTodayLiveListData();
    int getStatusWithTime(const std::string& time, const std::optional<std::string>& nextTime);
    int getLiveIndex();
    void jump();
    void liveRefreshDone();
    void jiemuRefreshDone();

    // The player.
    void playButtonClick();
    void play();
    void removeMPController();
    void showPlayButton();
    void hidePlayButton();
    void addNotification();
    void removeNotification();
    void liveStopNotification();

    // What the screen holds.
    const std::shared_ptr<pf::TableView>& liveTableView() const { return m_liveTableView; }
    const std::shared_ptr<pf::WebView>& jiemuWebView() const { return m_jiemuWebView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& liveHeaderView() const { return m_liveHeaderView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& jiemuHeaderView() const { return m_jiemuHeaderView; }
    bool liveIsLoading() const { return m_liveIsLoading; }
    bool jiemuIsLoading() const { return m_jiemuIsLoading; }
    const pf::MoviePlayerControllerPtr& mpController() const { return m_player->mpController(); }
    const std::shared_ptr<pf::View>& movieView() const { return m_player->movieView(); }
    const std::shared_ptr<pf::Button>& playButton() const { return m_player->playButton(); }
    const std::shared_ptr<pf::ActivityIndicatorView>& indicatorView() const { return m_player->indicatorView(); }

    // The table and the web view's inner scroll view.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // NIVRefreshTableDelegate: the tag form carries the pane.
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    void nivRefreshTableDidTriggerRefreshTag(int direction, int tag) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;
    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // pf::WebViewDelegate
    void webViewDidFinishLoad(pf::WebView& webView) override;
    // The guide: one row per cached programme under the pinned movie area.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView& tableView, int section) override;

private:
    void loadSubviews();
    void addPaneTitle(double paneX, double paneY, double margin, const char* title);
    void send(const std::string& url, int tag);
    void requestEnded(int tag);
    void scheduleJump();

    std::shared_ptr<pf::TableView> m_liveTableView;
    std::shared_ptr<pf::WebView> m_jiemuWebView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_liveHeaderView;
    std::shared_ptr<NIVRefreshTableHeaderView> m_jiemuHeaderView;
    bool m_liveIsLoading = false;
    bool m_jiemuIsLoading = false;
    std::unique_ptr<LivePlayer> m_player;
    bool m_alreadyAddNotification = false;
    std::shared_ptr<const int> m_observerToken = std::make_shared<const int>(0);
    LiveRequests m_requests;
};
