#include "media/QBLiveViewController.h"

#include "data/QBUtil.h"
#include "media/LiveGuide.h"
#include "media/LiveListCell.h"
#include "media/LivePlayer.h"
#include "media/LiveRequests.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaNotifications.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "shell/AppDelegate.h"
#include "shell/QBIPhoneTabbar.h"
#include "widgets/QZAlertView.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* kLiveNavPicture = "nav_headImage.png";
constexpr const char* kLivePageIn = "lumo_iphone_live_in";
constexpr const char* kLivePageOut = "lumo_iphone_live_out";
constexpr int kLivePagerTag = 1;
constexpr int kLiveTableTag = 2;
constexpr int kLiveWebTag = 3;

bool liveFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }
double liveScreenWidth() { return pf::Environment::current().device().screenWidth; }
double liveScreenHeight() { return pf::Environment::current().device().screenHeight; }

struct LiveRowColours {
    pf::Color background;
    pf::Color time;
    pf::Color name;
};

LiveRowColours liveRowColours(int status) {
    switch (status) {
    case LiveGuide::kOnAir: {
        const pf::Color red = QBUtil::colorWithRed(239, 61, 35);
        return {QBUtil::colorWithRed(244, 245, 248), red, red};
    }
    case LiveGuide::kComing: return {pf::Color::whiteColor(), pf::Color::black(), pf::Color::black()};
    default: return {pf::Color::whiteColor(), QBUtil::colorWithRed(153, 153, 153), QBUtil::colorWithRed(153, 142, 142)};
    }
}

} // namespace

QBLiveViewController::~QBLiveViewController() {
    pf::NotificationCenter::defaultCenter().removeObserver(m_observerToken.get());
    if (m_table) {
        m_table->setDelegate({});
        m_table->setDataSource({});
    }
    if (m_jiemuWebView) {
        m_jiemuWebView->setDelegate({});
        m_jiemuWebView->scrollView()->setDelegate({});
    }
    if (m_bottomScrollView) m_bottomScrollView->setDelegate({});
}

std::shared_ptr<QBLiveViewController> QBLiveViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBLiveViewController>(nibName);
}

// The layout file: the movie area with its picture, the play button and the indicator.
void QBLiveViewController::loadView() {
    const double w = liveScreenWidth();
    auto root = pf::View::create({0, 0, w, liveScreenHeight()});
    root->setBackgroundColor(pf::Color::whiteColor());
    setView(root);

    m_player = std::make_unique<LivePlayer>(pf::Size{320, 240});
    m_player->playButton()->addTarget(sharedSelf<QBLiveViewController>(), &QBLiveViewController::playButtonClick,
                                      pf::ControlEvent::TouchUpInside);
}

// MARK: Building

void QBLiveViewController::viewDidLoad() {
    m_refreshStatusArray = {false, false};
    m_refreshHeaderViewArray.clear();
    loadSubviews();
}

void QBLiveViewController::loadSubviews() {
    auto self = sharedSelf<QBLiveViewController>();
    auto root = view();
    const double w = liveScreenWidth();
    const double h = liveScreenHeight();
    const double tabHeight = QBIPhoneTabbar::barHeight();

    m_bar = QBNavgationbar::initWithBackgroundImage(pf::Image::named(kLiveNavPicture), false, std::nullopt, nullptr,
                                                    nullptr);
    m_bar->showCategoryTitleWithTitles({kRoomTitle, kProgramTitle});
    m_bar->setDelegate(std::static_pointer_cast<QBNavgationbarDelegate>(self));
    root->addSubview(m_bar);

    const double statusBar = liveFromSeven() ? 0 : 20;
    root->addSubview(QBIPhoneTabbar::initWithOriginY(h - statusBar - tabHeight, 1));

    const double pageHeight = h - 20 - 40 - tabHeight;
    m_bottomScrollView = pf::ScrollView::create({0, m_bar->bounds().height(), w, pageHeight});
    m_bottomScrollView->setName("bottomScrollView");
    m_bottomScrollView->setTag(kLivePagerTag);
    m_bottomScrollView->setPagingEnabled(true);
    m_bottomScrollView->setShowsHorizontalScrollIndicator(false);
    m_bottomScrollView->setShowsVerticalScrollIndicator(false);
    m_bottomScrollView->setBounces(false);
    m_bottomScrollView->setContentSize({w * 2, pageHeight});
    m_bottomScrollView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    root->addSubview(m_bottomScrollView);

    const pf::Rect page = m_bottomScrollView->bounds();
    m_table = pf::TableView::create(page, pf::TableViewStyle::Plain);
    m_table->setName("table");
    m_table->setTag(kLiveTableTag);
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_bottomScrollView->addSubview(m_table);

    m_jiemuWebView = pf::WebView::create({page.width(), 0, page.width(), page.height()});
    m_jiemuWebView->setName("jiemuWebView");
    m_jiemuWebView->setTag(kLiveWebTag);
    m_jiemuWebView->setDelegate(std::static_pointer_cast<pf::WebViewDelegate>(self));
    m_jiemuWebView->scrollView()->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    if (!liveFromSeven()) {
        for (const auto& sub : m_jiemuWebView->subviews()) {
            if (std::dynamic_pointer_cast<pf::ImageView>(sub)) sub->setHidden(true);
        }
    }
    m_bottomScrollView->addSubview(m_jiemuWebView);

    const std::shared_ptr<pf::ScrollView> pages[] = {m_table, m_jiemuWebView->scrollView()};
    for (const auto& pageView : pages) {
        auto header = NIVRefreshTableHeaderView::initWithFrame({0, -page.height(), page.width(), page.height()});
        header->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
        header->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
        pageView->addSubview(header);
        header->refreshLastUpdatedDate();
        m_refreshHeaderViewArray.push_back(header);
    }

    m_player->movieView()->setFrame({0, 0, w, w * 240 / 320});

    if (hasTodayLiveListData()) {
        m_table->reloadData();
        std::weak_ptr<QBLiveViewController> weak = self;
        pf::Environment::current().runLoop().after(kJumpDelay, [weak] {
            if (auto live = weak.lock()) live->jump();
        });
    } else {
        // Moved before the header loads: a loading header holds the inset to its own 60.
        m_table->setContentOffset({0, -kLoadingInset});
        m_table->setContentInset({kLoadingInset, 0, 0, 0});
        m_refreshHeaderViewArray[0]->setState(NIVRefreshTableHeaderView::kLoading);
        m_refreshStatusArray[0] = true;
        requestLiveListData();
    }

    auto webScroll = m_jiemuWebView->scrollView();
    webScroll->setContentOffset({0, -kLoadingInset});
    webScroll->setContentInset({kLoadingInset, 0, 0, 0});
    m_refreshHeaderViewArray[1]->setState(NIVRefreshTableHeaderView::kLoading);
    m_refreshStatusArray[1] = true;
    requestProgram();

    // The rows' marks follow the clock; the timer lives as long as the run.
    std::weak_ptr<pf::TableView> table = m_table;
    pf::Environment::current().runLoop().scheduleTimer(kRedrawInterval, true, [table](pf::Timer&) {
        if (auto t = table.lock()) t->reloadData();
    });
}

void QBLiveViewController::viewWillAppear(bool) {
    if (liveFromSeven()) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    addNotification();
    pf::Analytics::shared().beginLogPageView(kLivePageIn);
}

void QBLiveViewController::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(kLivePageOut); }

// MARK: Guide and programme page

void QBLiveViewController::requestLiveListData() { send(LiveGuide::guideURL(), LiveGuide::guideTag()); }

void QBLiveViewController::requestProgram() {
    send(LiveGuide::programURL(m_jiemuWebView ? m_jiemuWebView->frame().width() : liveScreenWidth()),
         LiveGuide::programTag());
}

bool QBLiveViewController::hasTodayLiveListData() { return LiveGuide::hasTodayLiveListData(); }

int QBLiveViewController::getStatusWithTime(const std::string& time, const std::optional<std::string>& nextTime) {
    return LiveGuide::getStatusWithTime(time, nextTime);
}

int QBLiveViewController::getLiveIndex() { return LiveGuide::getLiveIndex(); }

void QBLiveViewController::jump() {
    if (m_table) LiveGuide::jump(*m_table);
}

void QBLiveViewController::send(const std::string& url, int tag) {
    m_requests.send(url, tag, std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBLiveViewController>()));
}

void QBLiveViewController::requestEnded(int tag) {
    if (tag == LiveGuide::guideTag()) {
        m_refreshStatusArray[0] = false;
        m_refreshHeaderViewArray[0]->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
    } else if (tag == LiveGuide::programTag()) {
        m_refreshStatusArray[1] = false;
        m_refreshHeaderViewArray[1]->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_jiemuWebView->scrollView());
    }
}

void QBLiveViewController::requestFinished(pf::HttpRequest& request) {
    if (!m_requests.take(request)) return;
    requestEnded(static_cast<int>(request.tag()));
    std::weak_ptr<QBLiveViewController> weak = sharedSelf<QBLiveViewController>();
    LiveRequests::handleReply(request, *m_table, *m_jiemuWebView, [weak] {
        pf::Environment::current().runLoop().after(kJumpDelay, [weak] {
            if (auto live = weak.lock()) live->jump();
        });
    });
}

void QBLiveViewController::requestFailed(pf::HttpRequest& request) {
    if (!m_requests.take(request)) return;
    requestEnded(static_cast<int>(request.tag()));
    LiveRequests::logFailure(static_cast<int>(request.tag()));
}

void QBLiveViewController::webViewDidFinishLoad(pf::WebView& webView) { LiveGuide::runScript(webView); }

// MARK: Rows

int QBLiveViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(pf::count(LiveGuide::rows()));
}

std::shared_ptr<pf::TableViewCell>
QBLiveViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<LiveListCell>(tableView.dequeueReusableCellWithIdentifier(LiveListCell::kIdentifier));
    if (!cell) cell = LiveListCell::loadFromLayout();
    const pf::Value rows = LiveGuide::rows();
    const auto row = static_cast<size_t>(indexPath.row);
    const std::string time = pf::textAt(pf::element(rows, row), "time");
    cell->timeLabel()->setText(time.size() > 11 ? time.substr(11) : std::string());
    cell->nameLabel()->setText(pf::textAt(pf::element(rows, row), "name"));
    const LiveRowColours colours = liveRowColours(LiveGuide::rowStatus(rows, row));
    cell->setBackgroundColor(colours.background);
    cell->contentView()->setBackgroundColor(colours.background);
    cell->timeLabel()->setTextColor(colours.time);
    cell->nameLabel()->setTextColor(colours.name);
    return cell;
}

double QBLiveViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return LiveGuide::rowHeight();
}

double QBLiveViewController::tableViewHeightForHeaderInSection(pf::TableView&, int) {
    return m_player->movieView()->frame().height();
}

std::shared_ptr<pf::View> QBLiveViewController::tableViewViewForHeaderInSection(pf::TableView&, int) {
    return m_player->movieView();
}

// MARK: Pages and pull to refresh

void QBLiveViewController::categoryButtonDidClickAtIndex(int index, const std::string&) {
    m_currentIndex = index;
    m_bottomScrollView->setContentOffset({index * m_bottomScrollView->frame().width(), 0}, true);
}

void QBLiveViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= m_refreshHeaderViewArray.size()) return;
    m_refreshHeaderViewArray[static_cast<size_t>(m_currentIndex)]->nivRefreshScrollViewDidScroll(scrollView);
}

void QBLiveViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= m_refreshHeaderViewArray.size()) return;
    m_refreshHeaderViewArray[static_cast<size_t>(m_currentIndex)]->nivRefreshScrollViewDidEndDragging(scrollView);
}

void QBLiveViewController::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    if (scrollView.tag() != kLivePagerTag) return;
    const double w = liveScreenWidth();
    m_currentIndex = w > 0 ? static_cast<int>(std::trunc(scrollView.contentOffset().x / w)) : 0;
    m_bar->changeCurrentSelectedIndex(m_currentIndex);
}

void QBLiveViewController::nivRefreshTableDidTriggerRefresh(int) {
    if (m_currentIndex == 0) {
        m_refreshStatusArray[0] = true;
        requestLiveListData();
    } else if (m_currentIndex == 1) {
        m_refreshStatusArray[1] = true;
        requestProgram();
    }
}

bool QBLiveViewController::nivRefreshTableDataSourceIsLoading(pf::View&) {
    if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= m_refreshStatusArray.size()) return false;
    return m_refreshStatusArray[static_cast<size_t>(m_currentIndex)];
}

std::optional<double> QBLiveViewController::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}

// MARK: Player

void QBLiveViewController::playButtonClick() {
    if (!QBUtil::isWorkWith3G()) {
        play();
        return;
    }
    auto alert = QZAlertView::initWithText(kCellularText, kConfirmTitle, kCancelTitle);
    alert->alertContentLabel()->setFont(pf::Font::systemFont(18));
    std::weak_ptr<QBLiveViewController> weak = sharedSelf<QBLiveViewController>();
    alert->setLeftBlock([weak] {
        if (auto live = weak.lock()) live->play();
    });
    alert->show();
}

void QBLiveViewController::play() { m_player->play(); }

void QBLiveViewController::removeMPController() { m_player->removeMPController(); }

void QBLiveViewController::showPlayButton() { m_player->showPlayButton(); }

void QBLiveViewController::hidePlayButton() { m_player->hidePlayButton(); }

void QBLiveViewController::moviePlayerLoadStateDidChangeNotification() { m_player->loadStateDidChange(); }

void QBLiveViewController::moviePlayerPlaybackStateDidChangeNotification() { m_player->playbackStateDidChange(); }

void QBLiveViewController::moviePlayerDidEnterFullscreenNotification() {
    if (auto app = AppDelegate::shared()) app->setPlayFinished(false);
}

void QBLiveViewController::moviePlayerWillExitFullscreenNotification() {
    if (auto app = AppDelegate::shared()) app->setPlayFinished(true);
}

void QBLiveViewController::moviePlayerPlaybackDidFinishNotification(const pf::Notification& notification) {
    m_player->playbackDidFinish(notification.sender);
}

// MARK: Observing

void QBLiveViewController::addNotification() {
    if (m_alreadyAddNotification) return;
    m_alreadyAddNotification = true;
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<QBLiveViewController> weak = sharedSelf<QBLiveViewController>();
    auto observe = [&](const char* name, void (QBLiveViewController::*handler)()) {
        center.addObserver(m_observerToken, name, [weak, handler](const pf::Notification&) {
            if (auto live = weak.lock()) ((*live).*handler)();
        });
    };
    observe(pf::kMoviePlayerPlaybackStateDidChangeNotification,
            &QBLiveViewController::moviePlayerPlaybackStateDidChangeNotification);
    observe(pf::kMoviePlayerLoadStateDidChangeNotification,
            &QBLiveViewController::moviePlayerLoadStateDidChangeNotification);
    observe(pf::kMoviePlayerDidEnterFullscreenNotification,
            &QBLiveViewController::moviePlayerDidEnterFullscreenNotification);
    observe(pf::kMoviePlayerWillExitFullscreenNotification,
            &QBLiveViewController::moviePlayerWillExitFullscreenNotification);
    center.addObserver(m_observerToken, pf::kMoviePlayerPlaybackDidFinishNotification,
                       [weak](const pf::Notification& n) {
                           if (auto live = weak.lock()) live->moviePlayerPlaybackDidFinishNotification(n);
                       });
    observe(AppDelegate::kLiveStopNotification, &QBLiveViewController::liveStopNotification);
}

void QBLiveViewController::liveStopNotification() { removeNotification(); }

void QBLiveViewController::removeNotification() {
    if (!m_alreadyAddNotification) return;
    pf::NotificationCenter::defaultCenter().removeObserver(m_observerToken.get());
    removeMPController();
    showPlayButton();
    m_player->movieView()->bringSubviewToFront(m_player->playButton().get());
    m_alreadyAddNotification = false;
}
