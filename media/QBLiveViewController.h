#pragma once
// Phone tab 1, the live tab: two pages under the bar's strip, "直播间" (the live player
// pinned above today's programme guide, the row on air marked) and "节目单" (the channel's
// programme page in a web view), each with pull-to-refresh. The guide and the page are asked
// for once when the screen is built and then only by pulling; a 60-second timer redraws the
// rows so their marks follow the clock.
//
// The player shows as soon as its load state has the Playable bit, whatever else is set.
// Playback goes on after the tab disappears; only "LiveStopNotification" stops it.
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
#include "widgets/QBNavgationbar.h"
#include "widgets/QBNavgationbarDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QBLiveViewController : public pf::ViewController,
                             public pf::TableViewDataSource,
                             public pf::TableViewDelegate,
                             public pf::WebViewDelegate,
                             public QBNavgationbarDelegate,
                             public NIVRefreshTableDelegate,
                             public pf::HttpRequestDelegate {
public:
    static constexpr const char* kCellularText = "您现在使用的是3G网络建议在Wifi下观看，土豪请随意";
    static constexpr const char* kConfirmTitle = "确定";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kRoomTitle = "直播间";
    static constexpr const char* kProgramTitle = "节目单";
    static constexpr double kRedrawInterval = 60;
    static constexpr double kJumpDelay = 0.5;
    static constexpr double kLoadingInset = 65;

    explicit QBLiveViewController(Token token) : pf::ViewController(token) {}
    ~QBLiveViewController() override;
    static std::shared_ptr<QBLiveViewController> initWithNibName(const std::string& nibName);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The guide and the programme page, shared with the tablet's live tab.
    void requestLiveListData();
    void requestProgram();
    bool hasTodayLiveListData();
    int getStatusWithTime(const std::string& time, const std::optional<std::string>& nextTime);
    int getLiveIndex();
    void jump();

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
    const std::shared_ptr<QBNavgationbar>& bar() const { return m_bar; }
    const std::shared_ptr<pf::ScrollView>& bottomScrollView() const { return m_bottomScrollView; }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<pf::WebView>& jiemuWebView() const { return m_jiemuWebView; }
    const std::vector<std::shared_ptr<NIVRefreshTableHeaderView>>& refreshHeaderViewArray() const {
        return m_refreshHeaderViewArray;
    }
    const std::vector<bool>& refreshStatusArray() const { return m_refreshStatusArray; }
    int currentIndex() const { return m_currentIndex; }
    const pf::MoviePlayerControllerPtr& mpController() const { return m_player->mpController(); }
    bool alreadyAddNotification() const { return m_alreadyAddNotification; }
    const std::shared_ptr<pf::View>& movieView() const { return m_player->movieView(); }
    const std::shared_ptr<pf::Button>& playButton() const { return m_player->playButton(); }
    const std::shared_ptr<pf::ActivityIndicatorView>& indicatorView() const { return m_player->indicatorView(); }

    // QBNavgationbarDelegate
    void categoryButtonDidClickAtIndex(int index, const std::string& selectedTitle) override;
    // The pager, the table and the web view's inner scroll view.
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;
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
    void send(const std::string& url, int tag);
    void requestEnded(int tag);
    void moviePlayerLoadStateDidChangeNotification();
    void moviePlayerPlaybackStateDidChangeNotification();
    void moviePlayerDidEnterFullscreenNotification();
    void moviePlayerWillExitFullscreenNotification();
    void moviePlayerPlaybackDidFinishNotification(const pf::Notification& notification);

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::ScrollView> m_bottomScrollView;
    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<pf::WebView> m_jiemuWebView;
    std::vector<std::shared_ptr<NIVRefreshTableHeaderView>> m_refreshHeaderViewArray;
    std::vector<bool> m_refreshStatusArray;
    int m_currentIndex = 0;
    std::unique_ptr<LivePlayer> m_player;
    bool m_alreadyAddNotification = false;
    std::shared_ptr<const int> m_observerToken = std::make_shared<const int>(0);
    LiveRequests m_requests;
};
