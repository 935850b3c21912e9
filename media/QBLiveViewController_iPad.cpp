#include "media/QBLiveViewController_iPad.h"

#include "data/QBUtil.h"
#include "media/LiveGuide.h"
#include "media/LiveRequests.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaNotifications.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/AppDelegate.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBiPadTopBar.h"
#include "widgets/QBAlertView.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

constexpr const char* kLivePadPageIn = "lumo_ipad_live_in";
constexpr const char* kLivePadPageOut = "lumo_ipad_live_out";
constexpr double kLivePadScreenHeight = 768;
constexpr double kLivePadContentWidth = 400;
constexpr double kLivePadTitleHeight = 58;
constexpr double kLivePadTableHeight = 640;
constexpr double kLivePadRowHeight = 70;
constexpr int kLivePadSideBarRow = 2;

bool livePadFromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }

struct LivePadRowColours {
    pf::Color background;
    pf::Color time;
    pf::Color name;
};

LivePadRowColours livePadRowColours(int status) {
    switch (status) {
    case LiveGuide::kOnAir: {
        const pf::Color red = QBUtil::colorWithRed(239, 61, 35);
        return {QBUtil::colorWithRed(235, 235, 238), red, red};
    }
    case LiveGuide::kComing: return {QBUtil::colorWithRed(244, 245, 248), pf::Color::black(), pf::Color::black()};
    default:
        return {QBUtil::colorWithRed(244, 245, 248), QBUtil::colorWithRed(153, 153, 153),
                QBUtil::colorWithRed(153, 142, 142)};
    }
}

std::shared_ptr<pf::View> livePadLine(const pf::Rect& frame, const pf::Color& colour) {
    auto line = pf::View::create(frame);
    line->setBackgroundColor(colour);
    return line;
}

} // namespace

QBLiveViewController_iPad::~QBLiveViewController_iPad() {
    if (m_player) removeNotification();
    if (m_liveTableView) {
        m_liveTableView->setDelegate({});
        m_liveTableView->setDataSource({});
    }
    if (m_jiemuWebView) {
        m_jiemuWebView->setDelegate({});
        m_jiemuWebView->scrollView()->setDelegate({});
    }
}

std::shared_ptr<QBLiveViewController_iPad> QBLiveViewController_iPad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBLiveViewController_iPad>(nibName);
}

// The layout file: the movie area above the guide with its play button and indicator.
void QBLiveViewController_iPad::loadView() {
    auto root = pf::View::create({0, 0, 1024, kLivePadScreenHeight});
    root->setBackgroundColor(pf::Color::whiteColor());
    setView(root);
    m_player = std::make_unique<LivePlayer>(pf::Size{kLivePadContentWidth, kLivePadContentWidth * 3 / 4});
    m_player->playButton()->addTarget(sharedSelf<QBLiveViewController_iPad>(),
                                      &QBLiveViewController_iPad::playButtonClick, pf::ControlEvent::TouchUpInside);
}

// MARK: Building

void QBLiveViewController_iPad::viewDidLoad() { loadSubviews(); }

void QBLiveViewController_iPad::loadSubviews() {
    auto self = sharedSelf<QBLiveViewController_iPad>();
    auto root = view();
    m_player->indicatorView()->setHidden(true);
    root->addSubview(CustomIPadTabView::initWithHighlightIndex(kLivePadSideBarRow));
    auto topBar = QBiPadTopBar::create();
    root->addSubview(topBar);

    const pf::Rect bar = topBar->frame();
    const double paneWidth = bar.width() / 2;
    const double paneY = bar.y() + bar.height() + (livePadFromSeven() ? 0 : 20);
    const double m = (paneWidth - kLivePadContentWidth) / 2;
    auto left = pf::View::create({bar.x(), paneY, paneWidth, kLivePadScreenHeight});
    left->setBackgroundColor(QBUtil::colorWithRed(245, 245, 245));
    root->addSubview(left);
    auto right = pf::View::create({bar.x() + paneWidth, paneY, paneWidth, kLivePadScreenHeight});
    right->setBackgroundColor(pf::Color::whiteColor());
    root->addSubview(right);
    addPaneTitle(left->frame().x(), paneY, m, kLiveTitle);
    addPaneTitle(right->frame().x(), paneY, m, kProgramTitle);

    m_liveTableView =
        pf::TableView::create({bar.x() + m, paneY + kLivePadTitleHeight, kLivePadContentWidth, kLivePadTableHeight},
                              pf::TableViewStyle::Plain);
    m_liveTableView->setName("liveTableView");
    m_liveTableView->setBackgroundColor(pf::Color::clear());
    m_liveTableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_liveTableView->setShowsVerticalScrollIndicator(false);
    m_liveTableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_liveTableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    root->addSubview(m_liveTableView);

    const pf::Rect table = m_liveTableView->frame();
    m_jiemuWebView =
        pf::WebView::create({table.x() + kLivePadContentWidth + 2 * m, table.y(), table.width(), table.height()});
    m_jiemuWebView->setName("jiemuWebView");
    m_jiemuWebView->setTag(kProgramTag);
    m_jiemuWebView->setBackgroundColor(pf::Color::clear());
    m_jiemuWebView->setDelegate(std::static_pointer_cast<pf::WebViewDelegate>(self));
    auto webScroll = m_jiemuWebView->scrollView();
    webScroll->setTag(kProgramTag);
    webScroll->setShowsVerticalScrollIndicator(false);
    webScroll->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    if (!livePadFromSeven()) {
        for (const auto& sub : webScroll->subviews()) {
            if (std::dynamic_pointer_cast<pf::ImageView>(sub)) sub->setHidden(true);
        }
    }
    root->addSubview(m_jiemuWebView);

    auto header = [&](pf::ScrollView& scroll) {
        const pf::Rect b = scroll.frame();
        auto h = NIVRefreshTableHeaderView::initWithFrame({0, -b.height(), b.width(), b.height()}, nullptr, nullptr);
        h->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
        scroll.addSubview(h);
        return h;
    };
    m_liveHeaderView = header(*m_liveTableView);
    m_jiemuHeaderView = header(*webScroll);

    if (hasTodayLiveListData()) {
        m_liveTableView->reloadData();
        scheduleJump();
        m_liveIsLoading = false;
    } else {
        // Moved before the header loads: a loading header holds the inset to its own 60.
        m_liveTableView->setContentOffset({0, -kLoadingInset});
        m_liveTableView->setContentInset({kLoadingInset, 0, 0, 0});
        m_liveHeaderView->setState(NIVRefreshTableHeaderView::kLoading);
        m_liveIsLoading = true;
        requestLiveListData();
    }

    webScroll->setContentOffset({0, -kLoadingInset});
    webScroll->setContentInset({kLoadingInset, 0, 0, 0});
    m_jiemuHeaderView->setState(NIVRefreshTableHeaderView::kLoading);
    m_jiemuIsLoading = true;
    requestProgram();

    // The rows' marks follow the clock; the timer lives as long as the run.
    std::weak_ptr<pf::TableView> weakTable = m_liveTableView;
    pf::Environment::current().runLoop().scheduleTimer(kRedrawInterval, true, [weakTable](pf::Timer&) {
        if (auto t = weakTable.lock()) t->reloadData();
    });

    addNotification();
}

void QBLiveViewController_iPad::addPaneTitle(double paneX, double paneY, double margin, const char* title) {
    auto marker = livePadLine({paneX + margin, paneY + 18, 3, 22}, QBUtil::colorWithRed(254, 109, 52));
    view()->addSubview(marker);
    auto label = pf::Label::create({marker->frame().x() + 3 + 10, paneY, 200, kLivePadTitleHeight});
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(pf::Font::boldSystemFont(23));
    label->setTextColor(QBUtil::colorWithRed(77, 77, 77));
    label->setText(title);
    view()->addSubview(label);
}

void QBLiveViewController_iPad::viewWillAppear(bool) { pf::Analytics::shared().beginLogPageView(kLivePadPageIn); }

void QBLiveViewController_iPad::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(kLivePadPageOut); }

// MARK: Guide and programme page

void QBLiveViewController_iPad::requestLiveListData() { send(LiveGuide::guideURL(), LiveGuide::guideTag()); }

void QBLiveViewController_iPad::requestProgram() {
    send(LiveGuide::programURL(m_jiemuWebView ? m_jiemuWebView->frame().width() : kLivePadContentWidth),
         LiveGuide::programTag());
}

bool QBLiveViewController_iPad::hasTodayLiveListData() { return LiveGuide::hasTodayLiveListData(); }

int QBLiveViewController_iPad::getStatusWithTime(const std::string& time, const std::optional<std::string>& nextTime) {
    return LiveGuide::getStatusWithTime(time, nextTime);
}

int QBLiveViewController_iPad::getLiveIndex() { return LiveGuide::getLiveIndex(); }

void QBLiveViewController_iPad::jump() {
    if (m_liveTableView) LiveGuide::jump(*m_liveTableView);
}

void QBLiveViewController_iPad::scheduleJump() {
    std::weak_ptr<QBLiveViewController_iPad> weak = sharedSelf<QBLiveViewController_iPad>();
    pf::Environment::current().runLoop().after(kJumpDelay, [weak] {
        if (auto live = weak.lock()) live->jump();
    });
}

void QBLiveViewController_iPad::liveRefreshDone() {
    m_liveIsLoading = false;
    m_liveHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_liveTableView);
}

void QBLiveViewController_iPad::jiemuRefreshDone() {
    m_jiemuIsLoading = false;
    m_jiemuHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_jiemuWebView->scrollView());
}

void QBLiveViewController_iPad::send(const std::string& url, int tag) {
    m_requests.send(url, tag,
                    std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBLiveViewController_iPad>()));
}

void QBLiveViewController_iPad::requestEnded(int tag) {
    if (tag == LiveGuide::guideTag()) {
        liveRefreshDone();
    } else if (tag == LiveGuide::programTag()) {
        jiemuRefreshDone();
    }
}

void QBLiveViewController_iPad::requestFinished(pf::HttpRequest& request) {
    if (!m_requests.take(request)) return;
    requestEnded(static_cast<int>(request.tag()));
    std::weak_ptr<QBLiveViewController_iPad> weak = sharedSelf<QBLiveViewController_iPad>();
    LiveRequests::handleReply(request, *m_liveTableView, *m_jiemuWebView, [weak] {
        if (auto live = weak.lock()) live->scheduleJump();
    });
}

void QBLiveViewController_iPad::requestFailed(pf::HttpRequest& request) {
    if (!m_requests.take(request)) return;
    requestEnded(static_cast<int>(request.tag()));
    LiveRequests::logFailure(static_cast<int>(request.tag()));
}

void QBLiveViewController_iPad::webViewDidFinishLoad(pf::WebView& webView) { LiveGuide::runScript(webView); }

// MARK: Rows

int QBLiveViewController_iPad::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(pf::count(LiveGuide::rows()));
}

std::shared_ptr<pf::TableViewCell>
QBLiveViewController_iPad::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    }
    // A reused row keeps nothing of the entry it showed before.
    auto content = cell->contentView();
    for (const auto& sub : std::vector<std::shared_ptr<pf::View>>(content->subviews())) sub->removeFromSuperview();

    const pf::Value rows = LiveGuide::rows();
    const auto row = static_cast<size_t>(indexPath.row);
    const std::string time = pf::textAt(pf::element(rows, row), "time");
    const LivePadRowColours colours = livePadRowColours(LiveGuide::rowStatus(rows, row));

    auto clock = pf::ImageView::create({12, 29, 12, 12});
    clock->setImage(pf::Image::named(kClockPicture));
    content->addSubview(clock);

    auto timeLabel = pf::Label::create({32, 29, 40, 12});
    timeLabel->setBackgroundColor(pf::Color::clear());
    timeLabel->setFont(pf::Font::systemFont(15));
    timeLabel->setText(time.size() > 11 ? time.substr(11) : std::string());
    timeLabel->setTextColor(colours.time);
    content->addSubview(timeLabel);

    auto nameLabel = pf::Label::create({80, 0, 300, kLivePadRowHeight});
    nameLabel->setBackgroundColor(pf::Color::clear());
    nameLabel->setFont(pf::Font::systemFont(14));
    nameLabel->setNumberOfLines(10);
    nameLabel->setText(pf::textAt(pf::element(rows, row), "name"));
    nameLabel->setTextColor(colours.name);
    content->addSubview(nameLabel);

    const bool single = LiveGuide::onePixelPerPoint();
    const double thin = single ? 1 : 0.5;
    content->addSubview(livePadLine({75, 29, thin, 12}, QBUtil::colorWithRed(203, 204, 217)));
    content->addSubview(
        livePadLine({0, single ? 69 : 69.5, tableView.frame().width(), thin}, QBUtil::colorWithRed(225, 225, 225)));

    cell->setBackgroundColor(colours.background);
    content->setBackgroundColor(colours.background);
    return cell;
}

double QBLiveViewController_iPad::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return kLivePadRowHeight;
}

double QBLiveViewController_iPad::tableViewHeightForHeaderInSection(pf::TableView&, int) {
    return m_player->movieView()->frame().height();
}

std::shared_ptr<pf::View> QBLiveViewController_iPad::tableViewViewForHeaderInSection(pf::TableView&, int) {
    return m_player->movieView();
}

// MARK: Pull to refresh, per pane

void QBLiveViewController_iPad::scrollViewDidScroll(pf::ScrollView& scrollView) {
    (scrollView.tag() == kProgramTag ? m_jiemuHeaderView : m_liveHeaderView)->nivRefreshScrollViewDidScroll(scrollView);
}

void QBLiveViewController_iPad::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    (scrollView.tag() == kProgramTag ? m_jiemuHeaderView : m_liveHeaderView)
        ->nivRefreshScrollViewDidEndDragging(scrollView);
}

void QBLiveViewController_iPad::nivRefreshTableDidTriggerRefresh(int) {}

void QBLiveViewController_iPad::nivRefreshTableDidTriggerRefreshTag(int, int tag) {
    if (tag == kProgramTag) {
        m_jiemuIsLoading = true;
        requestProgram();
    } else {
        m_liveIsLoading = true;
        requestLiveListData();
    }
}

bool QBLiveViewController_iPad::nivRefreshTableDataSourceIsLoading(pf::View& view) {
    return &view == m_jiemuHeaderView.get() ? m_jiemuIsLoading : m_liveIsLoading;
}

// MARK: Player

void QBLiveViewController_iPad::playButtonClick() {
    if (!QBUtil::isWorkWith3G()) {
        play();
        return;
    }
    auto alert = QBAlertView::initWithText(kCellularText, kConfirmTitle, kCancelTitle);
    std::weak_ptr<QBLiveViewController_iPad> weak = sharedSelf<QBLiveViewController_iPad>();
    alert->setLeftBlock([weak] {
        if (auto live = weak.lock()) live->play();
    });
    alert->show();
}

void QBLiveViewController_iPad::play() { m_player->play(); }

void QBLiveViewController_iPad::removeMPController() { m_player->removeMPController(); }

void QBLiveViewController_iPad::showPlayButton() { m_player->showPlayButton(); }

void QBLiveViewController_iPad::hidePlayButton() { m_player->hidePlayButton(); }

// MARK: Observing

void QBLiveViewController_iPad::addNotification() {
    if (m_alreadyAddNotification) return;
    m_alreadyAddNotification = true;
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<QBLiveViewController_iPad> weak = sharedSelf<QBLiveViewController_iPad>();
    center.addObserver(m_observerToken, pf::kMoviePlayerLoadStateDidChangeNotification,
                       [weak](const pf::Notification&) {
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
}

void QBLiveViewController_iPad::liveStopNotification() {
    removeMPController();
    showPlayButton();
}

void QBLiveViewController_iPad::removeNotification() {
    if (!m_alreadyAddNotification) return;
    pf::NotificationCenter::defaultCenter().removeObserver(m_observerToken.get());
    m_alreadyAddNotification = false;
    removeMPController();
    showPlayButton();
    m_player->movieView()->bringSubviewToFront(m_player->playButton().get());
}
