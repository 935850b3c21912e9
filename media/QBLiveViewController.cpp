/*
 * Builds the phone live tab: a movie player made in loadView, a navigation bar with two category
 * titles, and a two-page horizontal pager with the guide table on page 0 and the programme web
 * view on page 1. A bar tap scrolls the pager, and the end of a paging swipe moves the bar's
 * selection back. m_currentIndex decides which refresh header receives the scroll and drag events
 * and which loading flag is reported. Guide rows are read from LiveGuide and coloured by status.
 * Notifications are added on each appearance and removed by liveStopNotification.
 */
#include "media/QBLiveViewController.h"

#include "data/QBUtil.h"
#include "media/LiveGuide.h"
#include "media/LiveListCell.h"
#include "platform/foundation/Environment.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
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

// Background, time-text and name-text colours for one guide row.
struct LiveRowColours {
    pf::Color background;
    pf::Color time;
    pf::Color name;
};

// On-air rows get red text on a light grey background, coming rows black text on white, and every
// other status grey text on white.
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
    // The pager's delegate is cleared so it cannot call back into a destroyed controller.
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

    // The player is made at 320x240; loadSubviews later resizes its movie view to the screen
    // width.
    makePlayer({320, 240});
}

// MARK: Building

void QBLiveViewController::viewDidLoad() { loadSubviews(); }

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
    // The tab bar sits 20 points higher before 7.0; 1 is the selected tab index.
    root->addSubview(QBIPhoneTabbar::initWithOriginY(h - statusBar - tabHeight, 1));

    // Each page is the screen height minus 20, minus 40 and minus the tab bar height.
    const double pageHeight = h - 20 - 40 - tabHeight;
    m_bottomScrollView = pf::ScrollView::create({0, m_bar->bounds().height(), w, pageHeight});
    m_bottomScrollView->setName("bottomScrollView");
    m_bottomScrollView->setTag(kLivePagerTag);
    m_bottomScrollView->setPagingEnabled(true);
    m_bottomScrollView->setShowsHorizontalScrollIndicator(false);
    m_bottomScrollView->setShowsVerticalScrollIndicator(false);
    m_bottomScrollView->setBounces(false);
    // The content is two pages wide, which matches the two titles given to the bar.
    m_bottomScrollView->setContentSize({w * 2, pageHeight});
    // The pager, the table and the web view's scroll view all report to this controller, so
    // scrollViewDidEndDecelerating checks the pager's tag.
    m_bottomScrollView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    root->addSubview(m_bottomScrollView);

    const pf::Rect page = m_bottomScrollView->bounds();
    m_guideTable = pf::TableView::create(page, pf::TableViewStyle::Plain);
    m_guideTable->setName("table");
    m_guideTable->setTag(kLiveTableTag);
    m_guideTable->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_guideTable->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_guideTable->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_bottomScrollView->addSubview(m_guideTable);

    // The web view is placed one page width to the right, so it forms page 1.
    m_jiemuWebView = pf::WebView::create({page.width(), 0, page.width(), page.height()});
    m_jiemuWebView->setName("jiemuWebView");
    m_jiemuWebView->setTag(kLiveWebTag);
    m_jiemuWebView->setDelegate(std::static_pointer_cast<pf::WebViewDelegate>(self));
    m_jiemuWebView->scrollView()->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    if (!liveFromSeven()) {
        // Before 7.0, every image view directly inside the web view is hidden.
        for (const auto& sub : m_jiemuWebView->subviews()) {
            if (std::dynamic_pointer_cast<pf::ImageView>(sub)) sub->setHidden(true);
        }
    }
    m_bottomScrollView->addSubview(m_jiemuWebView);

    addRefreshHeaders();
    // The movie view keeps a 4:3 ratio: at w = 375 its height is 375 x 240 / 320 = 281.25.
    m_player->movieView()->setFrame({0, 0, w, w * 240 / 320});
    startLoading();
}

std::shared_ptr<NIVRefreshTableHeaderView> QBLiveViewController::makeRefreshHeader(const pf::Rect& frame) {
    auto header = NIVRefreshTableHeaderView::initWithFrame(frame);
    header->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    return header;
}

void QBLiveViewController::viewWillAppear(bool) {
    if (liveFromSeven()) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    addNotification();
    pf::Analytics::shared().beginLogPageView(kLivePageIn);
}

void QBLiveViewController::viewWillDisappear(bool) { pf::Analytics::shared().endLogPageView(kLivePageOut); }

// MARK: Rows

std::shared_ptr<pf::TableViewCell>
QBLiveViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell =
        std::dynamic_pointer_cast<LiveListCell>(tableView.dequeueReusableCellWithIdentifier(LiveListCell::kIdentifier));
    if (!cell) cell = LiveListCell::loadFromLayout();
    // The rows are fetched again for each cell that is asked for.
    const pf::Value rows = LiveGuide::rows();
    const auto row = static_cast<size_t>(indexPath.row);
    const std::string time = pf::textAt(pf::element(rows, row), "time");
    // Only the characters after the first 11 are shown; a time text of 11 characters or fewer
    // shows nothing.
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

// MARK: Pages and pull to refresh

void QBLiveViewController::categoryButtonDidClickAtIndex(int index, const std::string&) {
    m_currentIndex = index;
    // The pager scrolls to the chosen page with animation, for example index 1 with a 375-point
    // frame goes to x = 375.
    m_bottomScrollView->setContentOffset({index * m_bottomScrollView->frame().width(), 0}, true);
}

NIVRefreshTableHeaderView* QBLiveViewController::currentHeader() const {
    // An index outside the header list gives null, and scroll events are then not forwarded.
    if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= m_refreshHeaders.size()) return nullptr;
    return m_refreshHeaders[static_cast<size_t>(m_currentIndex)].get();
}

void QBLiveViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (auto* header = currentHeader()) header->nivRefreshScrollViewDidScroll(scrollView);
}

void QBLiveViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (auto* header = currentHeader()) header->nivRefreshScrollViewDidEndDragging(scrollView);
}

void QBLiveViewController::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    if (scrollView.tag() != kLivePagerTag) return;
    const double w = liveScreenWidth();
    // The page index is the truncated offset divided by the screen width, so 375 / 375 gives 1; a
    // zero width gives 0.
    m_currentIndex = w > 0 ? static_cast<int>(std::trunc(scrollView.contentOffset().x / w)) : 0;
    m_bar->changeCurrentSelectedIndex(m_currentIndex);
}

void QBLiveViewController::nivRefreshTableDidTriggerRefresh(int) {
    // Only panes 0 and 1 are refreshed; any other index ignores the trigger.
    if (m_currentIndex == 0 || m_currentIndex == 1) refreshPane(static_cast<size_t>(m_currentIndex));
}

bool QBLiveViewController::nivRefreshTableDataSourceIsLoading(pf::View&) {
    if (m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= m_loading.size()) return false;
    return m_loading[static_cast<size_t>(m_currentIndex)];
}

std::optional<double> QBLiveViewController::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    // The last-updated time shown is always the current time, not the time of a real load.
    return pf::Environment::current().now();
}

// MARK: Player

void QBLiveViewController::showCellularAlert(std::function<void()> play) {
    auto alert = QZAlertView::initWithText(kCellularText, kConfirmTitle, kCancelTitle);
    alert->alertContentLabel()->setFont(pf::Font::systemFont(18));
    // Only the left button runs the play callback; the other button just closes the alert.
    alert->setLeftBlock(std::move(play));
    alert->show();
}

// Observing starts again the next time the tab appears.
void QBLiveViewController::liveStopNotification() { removeNotification(); }
