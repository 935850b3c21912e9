/*
 * Runs the live tab that phone and tablet screens share. makePlayer builds the movie area and
 * addRefreshHeaders puts a pull header above each pane, then startLoading fills both panes. Each
 * load goes beginPaneLoading, refreshPane, send. The request callbacks map the reply's tag back to
 * its pane through requestEnded and paneLoaded, which clears the pane's loading mark and lets its
 * header spring back. Many methods dereference the guide table and web view, so both must be
 * placed before addRefreshHeaders and startLoading. Every deferred callback holds the screen or
 * table weakly and does nothing once it is gone.
 */
#include "media/LiveTabScreen.h"

#include "data/QBUtil.h"
#include "media/LiveGuide.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaNotifications.h"
#include "platform/net/HttpRequest.h"
#include "shell/AppDelegate.h"

// Detaches everything that could call back into the screen while it is destroyed: the notification
// observers and the delegates of the table, the web view and the web view's scroll view.
LiveTabScreen::~LiveTabScreen() {
    // Every observer added in addNotification was registered under this one token.
    pf::NotificationCenter::defaultCenter().removeObserver(m_observerToken.get());
    if (m_guideTable) {
        m_guideTable->setDelegate({});
        m_guideTable->setDataSource({});
    }
    if (m_jiemuWebView) {
        m_jiemuWebView->setDelegate({});
        // The web view's scroll view keeps its own delegate, separate from the web view's.
        m_jiemuWebView->scrollView()->setDelegate({});
    }
}

void LiveTabScreen::makePlayer(const pf::Size& size) {
    m_player = std::make_unique<LivePlayer>(size);
    // The button goes through playButtonClick rather than straight to play, so the cellular check
    // comes first.
    m_player->playButton()->addTarget(sharedSelf<LiveTabScreen>(), &LiveTabScreen::playButtonClick,
                                      pf::ControlEvent::TouchUpInside);
}

// MARK: Panes

pf::ScrollView& LiveTabScreen::paneScroll(size_t pane) {
    // Any index other than kGuidePane means the web view's scroll view, and both views are
    // dereferenced, so each must exist.
    return pane == kGuidePane ? *m_guideTable : *m_jiemuWebView->scrollView();
}

void LiveTabScreen::addRefreshHeaders() {
    // Cast so each header gets the screen through its refresh-delegate interface.
    auto self = std::static_pointer_cast<NIVRefreshTableDelegate>(sharedSelf<LiveTabScreen>());
    for (size_t pane : {kGuidePane, kProgramPane}) {
        pf::ScrollView& scroll = paneScroll(pane);
        const pf::Rect b = scroll.frame();
        // The header sits one full pane height above the pane's top, out of sight until pulled: a
        // 400-point-high pane gets a header at y -400, 400 high.
        auto header = makeRefreshHeader({0, -b.height(), b.width(), b.height()});
        header->setDelegate(self);
        scroll.addSubview(header);
        header->refreshLastUpdatedDate();
        // m_refreshHeaders was made with two slots, so the pane index is the slot.
        m_refreshHeaders[pane] = header;
    }
}

void LiveTabScreen::startLoading() {
    // A guide already cached for today is drawn at once and jumped to without a request; otherwise
    // the guide pane shows its loading header and asks the server. The programme page is asked for
    // either way.
    if (hasTodayLiveListData()) {
        m_guideTable->reloadData();
        scheduleJump();
    } else {
        beginPaneLoading(kGuidePane);
    }
    beginPaneLoading(kProgramPane);

    // The rows' marks follow the clock; the timer lives as long as the run.
    std::weak_ptr<pf::TableView> table = m_guideTable;
    // Fires every kRedrawInterval seconds and holds the table weakly, so once the table is gone
    // each firing does nothing.
    pf::Environment::current().runLoop().scheduleTimer(kRedrawInterval, true, [table](pf::Timer&) {
        if (auto t = table.lock()) t->reloadData();
    });
}

void LiveTabScreen::beginPaneLoading(size_t pane) {
    // Moved before the header loads: a loading header holds the inset to its own 60.
    pf::ScrollView& scroll = paneScroll(pane);
    // A negative offset of kLoadingInset scrolls the pane down 65 points so the header's lower
    // part shows, and the equal top inset holds it there.
    scroll.setContentOffset({0, -kLoadingInset});
    scroll.setContentInset({kLoadingInset, 0, 0, 0});
    // Set before the request goes out, so the header is already loading when paneLoaded tells it
    // loading has finished.
    m_refreshHeaders[pane]->setState(NIVRefreshTableHeaderView::kLoading);
    refreshPane(pane);
}

void LiveTabScreen::refreshPane(size_t pane) {
    // Stays true until requestEnded routes the reply's tag back through paneLoaded, whether the
    // request succeeded or failed.
    m_loading[pane] = true;
    if (pane == kGuidePane) {
        requestLiveListData();
    } else {
        requestProgram();
    }
}

void LiveTabScreen::paneLoaded(size_t pane) {
    m_loading[pane] = false;
    // Lets the header spring the pane back; in requestFinished this happens before the reply is
    // handled.
    m_refreshHeaders[pane]->nivRefreshScrollViewDataSourceDidFinishedLoading(paneScroll(pane));
}

// MARK: Guide and programme page

void LiveTabScreen::requestLiveListData() { send(LiveGuide::guideURL(), LiveGuide::guideTag()); }

void LiveTabScreen::requestProgram() {
    if (!m_jiemuWebView) return; // no page to load it into yet
    // The web view's current width goes into the address, so the page is asked for at whatever
    // width the view has now.
    send(LiveGuide::programURL(m_jiemuWebView->frame().width()), LiveGuide::programTag());
}

bool LiveTabScreen::hasTodayLiveListData() { return LiveGuide::hasTodayLiveListData(); }

int LiveTabScreen::getStatusWithTime(const std::string& time, const std::optional<std::string>& nextTime) {
    return LiveGuide::getStatusWithTime(time, nextTime);
}

int LiveTabScreen::getLiveIndex() { return LiveGuide::getLiveIndex(); }

void LiveTabScreen::jump() {
    // Does nothing until the guide table exists.
    if (m_guideTable) LiveGuide::jump(*m_guideTable);
}

void LiveTabScreen::scheduleJump() {
    // Waits kJumpDelay (0.5 s) before scrolling the guide, and drops the jump if the screen has
    // gone by then.
    std::weak_ptr<LiveTabScreen> weak = sharedSelf<LiveTabScreen>();
    pf::Environment::current().runLoop().after(kJumpDelay, [weak] {
        if (auto live = weak.lock()) live->jump();
    });
}

void LiveTabScreen::send(const std::string& url, int tag) {
    // m_requests holds each request until take accepts its reply in requestFinished or
    // requestFailed.
    m_requests.send(url, tag, std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<LiveTabScreen>()));
}

// Only the two known tags mark a pane loaded; any other tag leaves both loading marks as they are.
void LiveTabScreen::requestEnded(int tag) {
    if (tag == LiveGuide::guideTag()) {
        paneLoaded(kGuidePane);
    } else if (tag == LiveGuide::programTag()) {
        paneLoaded(kProgramPane);
    }
}

void LiveTabScreen::requestFinished(pf::HttpRequest& request) {
    // A reply that take does not accept goes no further: no pane is marked loaded and nothing is
    // shown.
    if (!m_requests.take(request)) return;
    requestEnded(static_cast<int>(request.tag()));
    std::weak_ptr<LiveTabScreen> weak = sharedSelf<LiveTabScreen>();
    // handleReply gets both views by reference, so both must exist; the callback it may run
    // schedules the jump through a weak reference.
    LiveRequests::handleReply(request, *m_guideTable, *m_jiemuWebView, [weak] {
        if (auto live = weak.lock()) live->scheduleJump();
    });
}

void LiveTabScreen::requestFailed(pf::HttpRequest& request) {
    if (!m_requests.take(request)) return;
    requestEnded(static_cast<int>(request.tag()));
    // A failure still ends the pane's loading, so its header springs back before the failure is
    // logged by tag.
    LiveRequests::logFailure(static_cast<int>(request.tag()));
}

// Runs LiveGuide's script after every finished load of the web view.
void LiveTabScreen::webViewDidFinishLoad(pf::WebView& webView) { LiveGuide::runScript(webView); }

// MARK: Rows

int LiveTabScreen::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    // The count comes from what LiveGuide holds, whatever table and section are passed.
    return static_cast<int>(pf::count(LiveGuide::rows()));
}

double LiveTabScreen::tableViewHeightForHeaderInSection(pf::TableView&, int) {
    // The section header is the player's movie view itself, so its height follows that view's
    // frame, and makePlayer must run before the table asks.
    return m_player->movieView()->frame().height();
}

std::shared_ptr<pf::View> LiveTabScreen::tableViewViewForHeaderInSection(pf::TableView&, int) {
    return m_player->movieView();
}

// MARK: Player

void LiveTabScreen::playButtonClick() {
    // Off cellular, play starts at once. On cellular the device's alert decides, and play runs
    // only if the alert calls back while the screen still exists.
    if (!QBUtil::isWorkWith3G()) {
        play();
        return;
    }
    std::weak_ptr<LiveTabScreen> weak = sharedSelf<LiveTabScreen>();
    showCellularAlert([weak] {
        if (auto live = weak.lock()) live->play();
    });
}

void LiveTabScreen::play() { m_player->play(); }

void LiveTabScreen::removeMPController() { m_player->removeMPController(); }

void LiveTabScreen::showPlayButton() { m_player->showPlayButton(); }

void LiveTabScreen::hidePlayButton() { m_player->hidePlayButton(); }

// MARK: Observing

void LiveTabScreen::addNotification() {
    // The guard keeps repeated calls from adding a second set of observers under the token;
    // removeNotification clears it.
    if (m_alreadyAddNotification) return;
    m_alreadyAddNotification = true;
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<LiveTabScreen> weak = sharedSelf<LiveTabScreen>();
    center.addObserver(m_observerToken, pf::kMoviePlayerLoadStateDidChangeNotification,
                       [weak](const pf::Notification&) {
                           // Player notifications are forwarded to the player, and the screen is
                           // captured weakly so the observers never keep it alive.
                           if (auto live = weak.lock()) live->m_player->loadStateDidChange();
                       });
    center.addObserver(m_observerToken, pf::kMoviePlayerPlaybackStateDidChangeNotification,
                       [weak](const pf::Notification&) {
                           if (auto live = weak.lock()) live->m_player->playbackStateDidChange();
                       });
    center.addObserver(m_observerToken, pf::kMoviePlayerPlaybackDidFinishNotification,
                       [weak](const pf::Notification& n) {
                           if (auto live = weak.lock()) live->m_player->playbackDidFinish(n.sender);
                       });
    center.addObserver(m_observerToken, AppDelegate::kLiveStopNotification, [weak](const pf::Notification&) {
        if (auto live = weak.lock()) live->liveStopNotification();
    });
    // Screens built without full-screen observing stop here.
    if (!m_observesFullscreen) return;
    for (const bool entering : {true, false}) {
        center.addObserver(m_observerToken,
                           entering ? pf::kMoviePlayerDidEnterFullscreenNotification
                                    : pf::kMoviePlayerWillExitFullscreenNotification,
                           [entering](const pf::Notification&) {
                               // These observers capture only the flag, not the screen: entering
                               // full screen marks playback unfinished, and leaving it marks
                               // playback finished.
                               if (auto app = AppDelegate::shared()) app->setPlayFinished(!entering);
                           });
    }
}

void LiveTabScreen::liveStopNotification() {
    removeMPController();
    showPlayButton();
}

void LiveTabScreen::removeNotification() {
    if (!m_alreadyAddNotification) return;
    pf::NotificationCenter::defaultCenter().removeObserver(m_observerToken.get());
    // Cleared so a later addNotification registers again.
    m_alreadyAddNotification = false;
    removeMPController();
    showPlayButton();
    // Raised over the movie view so the button can be tapped again once the controller is removed.
    m_player->movieView()->bringSubviewToFront(m_player->playButton().get());
}
