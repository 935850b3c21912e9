#pragma once
// What the phone and tablet live tabs share: the live player pinned above today's programme
// guide, and the channel's programme page in a web view, each pane pulling to refresh on its
// own. The guide and the page are asked for when the screen is built and then only by
// pulling; a 60-second timer redraws the guide's rows so their marks follow the clock. The
// devices differ in how the panes are laid out and drawn, in the alert asked on a cellular
// network, and in what "LiveStopNotification" ends.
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

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LiveTabScreen : public pf::ViewController,
                      public pf::TableViewDataSource,
                      public pf::TableViewDelegate,
                      public pf::WebViewDelegate,
                      public NIVRefreshTableDelegate,
                      public pf::HttpRequestDelegate {
public:
    static constexpr const char* kConfirmTitle = "确定";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kProgramTitle = "节目单";
    static constexpr double kRedrawInterval = 60;
    static constexpr double kJumpDelay = 0.5;
    static constexpr double kLoadingInset = 65;
    // The panes, in the order of their refresh headers and loading marks.
    static constexpr size_t kGuidePane = 0;
    static constexpr size_t kProgramPane = 1;

    ~LiveTabScreen() override;

    // The guide and the programme page.
    void requestLiveListData();
    void requestProgram();
    bool hasTodayLiveListData();
    int getStatusWithTime(const std::string& time, const std::optional<std::string>& nextTime);
    int getLiveIndex();
    void jump();

    // The player: a cellular network asks first.
    void playButtonClick();
    void play();
    void removeMPController();
    void showPlayButton();
    void hidePlayButton();
    void addNotification();
    void removeNotification();
    // Stops playback; a device may end more.
    virtual void liveStopNotification();

    const std::shared_ptr<pf::WebView>& jiemuWebView() const { return m_jiemuWebView; }
    const pf::MoviePlayerControllerPtr& mpController() const { return m_player->mpController(); }
    bool alreadyAddNotification() const { return m_alreadyAddNotification; }
    const std::shared_ptr<pf::View>& movieView() const { return m_player->movieView(); }
    const std::shared_ptr<pf::Button>& playButton() const { return m_player->playButton(); }
    const std::shared_ptr<pf::ActivityIndicatorView>& indicatorView() const { return m_player->indicatorView(); }

    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // pf::WebViewDelegate
    void webViewDidFinishLoad(pf::WebView& webView) override;
    // The guide: one row per cached programme under the pinned movie area.
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    double tableViewHeightForHeaderInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::View> tableViewViewForHeaderInSection(pf::TableView& tableView, int section) override;

protected:
    // Phone tabs mark playback finished while the player is full screen; tablet tabs do not
    // observe full screen at all.
    LiveTabScreen(Token token, bool observesFullscreen)
        : pf::ViewController(token), m_observesFullscreen(observesFullscreen) {}

    // The movie area of that size, its play button wired to playButtonClick.
    void makePlayer(const pf::Size& size);
    // Once the guide table and the web view are placed: a refresh header over each pane.
    void addRefreshHeaders();
    // The guide from the day cache or the server, the page from the server, the redraw timer.
    void startLoading();
    void refreshPane(size_t pane);
    void paneLoaded(size_t pane);
    void scheduleJump();

    virtual std::shared_ptr<NIVRefreshTableHeaderView> makeRefreshHeader(const pf::Rect& frame) = 0;
    virtual void showCellularAlert(std::function<void()> play) = 0;

    std::shared_ptr<pf::TableView> m_guideTable;
    std::shared_ptr<pf::WebView> m_jiemuWebView;
    std::vector<std::shared_ptr<NIVRefreshTableHeaderView>> m_refreshHeaders =
        std::vector<std::shared_ptr<NIVRefreshTableHeaderView>>(2);
    std::vector<bool> m_loading = {false, false};
    std::unique_ptr<LivePlayer> m_player;

private:
    void send(const std::string& url, int tag);
    void requestEnded(int tag);
    void beginPaneLoading(size_t pane);
    pf::ScrollView& paneScroll(size_t pane);

    bool m_observesFullscreen;
    bool m_alreadyAddNotification = false;
    std::shared_ptr<const int> m_observerToken = std::make_shared<const int>(0);
    LiveRequests m_requests;
};
