/*
 * Builds a home screen of horizontally paged category lists and keeps each page's data in step
 * with the server. Once the category reply arrives, the screen adds the vote and wallpaper
 * categories and makes one screen-wide page per category inside a paging scroll view: a waterflow
 * for the video kind and a table for every other kind. It then requests the first page of each
 * category. Replies are routed by category id through fixedKind, either into the per-kind arrays
 * or into m_otherListMaps under "id:" plus the id. The row, cell and height callbacks read those
 * same arrays, after pageShowing finds which page a table belongs to. Taps push detail screens and
 * record read ids in user defaults. Failures show a retry view or a toast. viewDidLoad must run
 * before any reply is handled, because that handling uses the bar, the waiting strip and the
 * failed view.
 */
#include "content/phone/QBNewsViewController.h"

#include "content/phone/ColumnViewController.h"
#include "content/phone/ContentItemFields.h"
#include "content/phone/IsCenterNotice.h"
#include "content/phone/QBHeadline4iPhoneCell.h"
#include "content/phone/QBItem4iPhoneCell.h"
#include "content/phone/QBNewsDetailViewController.h"
#include "content/phone/QBSearchViewController.h"
#include "content/phone/QBVideoCell.h"
#include "content/phone/SpaCell.h"
#include "data/QBParser.h"
#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "media/QBBiZhiDetailViewController.h"
#include "media/QBVoteViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetric.h"
#include "shell/AppDelegate.h"
#include "shell/QBAdManager.h"
#include "shell/QBIPhoneTabbar.h"
#include "widgets/CustomAlertView.h"
#include "widgets/XXNavigationController.h"

#include <cmath>
#include <variant>

namespace {

// The search screen receives this entry ahead of the real categories.
constexpr const char* kSearchAllID = "0";
constexpr const char* kSearchAllName = "全部";
constexpr const char* kNavPicture = "nav_headImage.png";
constexpr const char* kVoteRowIdentifier = "toupiaocell";
constexpr const char* kThemeBlockIdentifier = "VIDEO - spa";

// Before system 7 the layout subtracts or shifts by a 20-point status bar; from 7.0 on that offset
// is 0.
bool fromSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0; }
double screenWidth() { return pf::Environment::current().device().screenWidth; }
double screenHeight() { return pf::Environment::current().device().screenHeight; }
double tabHeight() { return QBIPhoneTabbar::barHeight(); }

// The fixed page a category id names (headline, news, video, poem, votes or wallpapers), or 0
// for another category.
int fixedKind(const std::string& id) {
    // Only numbers in the closed range from kNewsID to kPaperID count as fixed kinds; any other
    // number returns 0, so the caller treats the id as an ordinary category.
    const int number = CategoryPagerScreen::categoryNumber(id);
    return number >= CategoryPagerScreen::kNewsID && number <= CategoryPagerScreen::kPaperID ? number : 0;
}

// Pages are found by the fixed kind for the fixed categories and by the id text otherwise.
std::string pageKey(const std::string& id) {
    const int fixed = fixedKind(id);
    // Two id texts that categoryNumber reads as the same fixed number therefore share one page.
    // Any other category keeps its own text in the key, e.g. "id:abc".
    return "id:" + (fixed == 0 ? id : std::to_string(fixed));
}

// The platform's intValue and boolValue of a value the server sent as a number or a text.
int intValueOf(const pf::Value& value) {
    // Doubles are truncated toward zero (3.9 gives 3). Texts go through categoryNumber. Null,
    // arrays and objects give 0.
    if (value.is_number_integer()) return static_cast<int>(value.get<int64_t>());
    if (value.is_number()) return static_cast<int>(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return CategoryPagerScreen::categoryNumber(value.get<std::string>());
    return 0;
}

// Leading spaces, tabs and newlines are skipped and only the first remaining character decides.
// "yes", "True" and "10" give true; "0", "01", "no", an empty text and whitespace alone give
// false.
bool boolValueOf(const pf::Value& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (!value.is_string()) return false;
    const std::string text = value.get<std::string>();
    const size_t at = text.find_first_not_of(" \t\n");
    if (at == std::string::npos) return false;
    const char c = text[at];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// A value that is not an array, such as a missing theme list, counts as no themes.
size_t themeCount(const pf::Value& themes) { return themes.is_array() ? themes.size() : 0; }

// A flat list is returned as it is. Item lists are joined as the items followed by the carousel
// items. Any other parsed shape gives an empty list.
QBContentList asFlat(const QBParsedContent& parsed) {
    if (const auto* flat = std::get_if<QBContentList>(&parsed)) return *flat;
    QBContentList all;
    if (const auto* lists = std::get_if<QBItemLists>(&parsed)) {
        all = lists->itemlist;
        all.insert(all.end(), lists->carousellist.begin(), lists->carousellist.end());
    }
    return all;
}

// Gives the records only when the parser produced a vector of exactly T; a reply of any other
// shape reads as no records.
template <class T>
std::vector<T> asRecords(const QBParsedContent& parsed) {
    if (const auto* records = std::get_if<std::vector<T>>(&parsed)) return *records;
    return {};
}

// The carousel's items: the last item, the items, the first item; one item alone.
QBContentList withWrapCopies(const QBContentList& items) {
    // Lists of zero or one item come back unchanged. Otherwise [A, B, C] becomes [C, A, B, C, A],
    // which is two longer; makeCarousel subtracts those two again to get the real count.
    if (items.size() < 2) return items;
    QBContentList wrapped;
    wrapped.reserve(items.size() + 2);
    wrapped.push_back(items.back());
    wrapped.insert(wrapped.end(), items.begin(), items.end());
    wrapped.push_back(items.front());
    return wrapped;
}

template <class T>
void append(std::vector<T>& to, const std::vector<T>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The analytics page names logged when a page is entered and left.
struct PageKeys {
    const char* in;
    const char* out;
};

} // namespace

// Unregisters from notifications and clears the delegate of every carousel this controller made:
// the headline one, the news one and each page's own.
QBNewsViewController::~QBNewsViewController() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_headlineCarouselScrollView) m_headlineCarouselScrollView->setDelegate({});
    if (m_newsCarouselScrollView) m_newsCarouselScrollView->setDelegate({});
    for (auto& [key, state] : m_indexAndTableViewMaps) {
        if (state.carouselView) state.carouselView->setDelegate({});
    }
}

std::shared_ptr<QBNewsViewController> QBNewsViewController::initWithNibName(const std::string& nibName) {
    auto screen = pf::ViewController::fromLayout<QBNewsViewController>(nibName);
    std::weak_ptr<QBNewsViewController> weak = screen;
    // The observer captures only a weak pointer. The notification therefore does not keep the
    // screen alive, and one that arrives after destruction does nothing.
    pf::NotificationCenter::defaultCenter().addObserver(screen, kCommentCountChanged,
                                                        [weak](const pf::Notification& notification) {
                                                            if (auto self = weak.lock())
                                                                self->commentsCountDidChanged(notification);
                                                        });
    return screen;
}

// MARK: Building

void QBNewsViewController::viewDidLoad() {
    const double w = screenWidth();
    const double h = screenHeight();
    auto root = view();
    // The root is sized to the whole screen. The failed view, tab bar and nav bar are then added
    // in that order, so the bar draws above the other two.
    root->setBackgroundColor(QBUtil::colorWithRed(239, 230, 228));
    root->setFrame({0, 0, w, h});

    m_bar =
        QBNavgationbar::initWithBackgroundImage(pf::Image::named(kNavPicture), false, std::nullopt, nullptr, nullptr);
    // The search block holds the controller weakly, so the bar it belongs to does not keep the
    // controller alive.
    std::weak_ptr<QBNewsViewController> weak = sharedSelf<QBNewsViewController>();
    m_bar->setSearchButtonBlock([weak] {
        if (auto self = weak.lock()) self->enterSearchViewController();
    });
    m_bar->setDelegate(sharedSelf<QBNewsViewController>());

    // The failed view starts right under the bar. Its height leaves out the bar, the tab bar and,
    // before system 7, the status bar, so it fills the gap between the bars.
    const double barBottom = m_bar->frame().y() + m_bar->frame().height();
    const double statusBar = fromSeven() ? 0 : 20;
    m_requestFailedView =
        QBRequesFailedView::initWithFrame({0, barBottom, w, h - m_bar->bounds().height() - tabHeight() - statusBar});
    m_requestFailedView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_requestFailedView->setHidden(true);
    root->addSubview(m_requestFailedView);
    // The tab bar sits at the bottom, raised by the status-bar height on older systems.
    root->addSubview(QBIPhoneTabbar::initWithOriginY(h - statusBar - tabHeight(), 0));
    root->addSubview(m_bar);

    // The waiting strip must exist before the category request goes out, because a failed reply
    // hides it through hideWaitingView.
    loadWaitingView();
    getCategory();
    setupUserDefault();
    // The ad cover is shown only when the ad manager already holds a stored image.
    if (QBAdManager::sharedAdManager()->hasLocalAdImageData()) loadAd();
}

void QBNewsViewController::loadWaitingView() {
    const double w = screenWidth();
    // A 41-point strip placed just above the tab bar.
    m_waitingView = QBLoadingView::loadMoreStrip({0, view()->frame().height() - 41 - tabHeight(), w, 41}, w / 2 - 61);
    m_waitingView->setName("waitingView");
    view()->addSubview(m_waitingView);
}

void QBNewsViewController::loadSubViews() {
    const double w = screenWidth();
    // The page height is the screen less the status bar, the tab bar and 40 points.
    const double height = screenHeight() - 20 - tabHeight() - 40;
    m_backgroundScrollView = pf::ScrollView::create({0, m_bar->bounds().height(), w, height});
    m_backgroundScrollView->setName("backgroundScrollView");
    // The content is one screen width per category, so paging snaps to exactly one category page.
    // getIndexForShowingTableView turns the offset back into an index the same way.
    m_backgroundScrollView->setContentSize({w * static_cast<double>(m_categorysArray.size()), height});
    m_backgroundScrollView->setPagingEnabled(true);
    m_backgroundScrollView->setBounces(false);
    m_backgroundScrollView->setShowsHorizontalScrollIndicator(false);
    // Scroll events from this view reach scrollViewDidEndDecelerating. That method ignores every
    // other scroll view that reports to the controller.
    m_backgroundScrollView->setDelegate(
        std::static_pointer_cast<pf::TableViewDelegate>(sharedSelf<QBNewsViewController>()));
    view()->addSubview(m_backgroundScrollView);
}

void QBNewsViewController::loadNavigateBarWithCategoryArray(const std::vector<QBCategory>& categories) {
    std::vector<std::string> titles;
    titles.reserve(categories.size());
    for (const auto& c : categories) titles.push_back(c.categoryName);
    // The titles appear in the same order as the pages, so a title index equals a page index.
    m_bar->showCategoryTitleWithTitles(titles, screenWidth() - 43, 4);
    m_bar->showSearchButton();
}

// Page i is placed at x = i × width. m_backgroundScrollView must already exist, because its height
// sizes every page.
void QBNewsViewController::loadSubTableViewsWithCategoryArray(const std::vector<QBCategory>& categories) {
    const double w = screenWidth();
    const double height = m_backgroundScrollView->frame().height();
    auto self = sharedSelf<QBNewsViewController>();
    for (size_t i = 0; i < categories.size(); ++i) {
        const QBCategory& category = categories[i];
        const pf::Rect frame{static_cast<double>(i) * w, 0, w, height};
        PageState state;
        state.category = category;
        std::shared_ptr<pf::ScrollView> pageView;
        // Only the video kind gets a waterflow; its cells come from the flowView callbacks, not
        // the table ones.
        if (fixedKind(category.categoryID) == kVideoID) {
            state.flowView = WaterflowView::initWithFrame(frame);
            state.flowView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
            state.flowView->setDelegate(std::static_pointer_cast<WaterflowViewDelegate>(self));
            state.flowView->setDataSource(std::static_pointer_cast<WaterflowViewDataSource>(self));
            pageView = state.flowView;
        } else {
            state.tableView = pf::TableView::create(frame, pf::TableViewStyle::Plain);
            state.tableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
            state.tableView->setBackgroundColor(pf::Color::clear());
            // The vote and wallpaper tables are marked by category name with tags 5 and 6. The
            // height and selection callbacks recognise them only by these tags.
            if (category.categoryName == kVoteName) state.tableView->setTag(5);
            if (category.categoryName == kPaperName) state.tableView->setTag(6);
            state.tableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
            state.tableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
            pageView = state.tableView;
        }
        m_backgroundScrollView->addSubview(pageView);
        // The refresh header sits one full page height above the content, so it appears only when
        // the list is pulled down.
        state.headerView = NIVRefreshTableHeaderView::initWithFrame({0, -height, w, height});
        state.headerView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
        state.headerView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
        pageView->addSubview(state.headerView);
        state.headerView->refreshLastUpdatedDate();
        // Stored under pageKey, which is the same key that page() and pageFor() use to find the
        // page again.
        m_indexAndTableViewMaps[pageKey(category.categoryID)] = std::move(state);
    }
}

void QBNewsViewController::loadAd() {
    // A full-screen black cover, raised 20 points before system 7. It fades to transparent over
    // kAdFadeDuration and removes itself when the fade completes.
    auto cover = pf::ImageView::create({0, fromSeven() ? 0.0 : -20.0, screenWidth(), screenHeight()});
    cover->setName("adCover");
    cover->setBackgroundColor(pf::Color::black());
    cover->setContentMode(pf::ContentMode::ScaleFit);
    cover->setUserInteractionEnabled(true);
    cover->setImage(QBAdManager::sharedAdManager()->getLocalAdImageData());
    view()->addSubview(cover);
    pf::View::animate(
        kAdFadeDuration, [cover] { cover->setAlpha(0); }, [cover](bool) { cover->removeFromSuperview(); });
}

void QBNewsViewController::setupUserDefault() {
    auto& defaults = pf::UserDefaults::standard();
    // The stored day uses "yyyy:MM:dd". On the first load of a new day the read-id list is
    // emptied, so read marks last one day at most.
    const std::string today = pf::DateFormatter("yyyy:MM:dd").format(pf::Environment::current().now());
    if (defaults.stringForKey(kTodayKey) == today) return;
    defaults.setObject(kTodayKey, today);
    defaults.setObject(kIdsKey, pf::Value::array());
    // A failed write is only logged; the values set stay in the defaults object in memory.
    if (!defaults.synchronize()) pf::devLog("User defaults could not be written: the read marks kept in memory");
}

std::shared_ptr<CarouselScrollView> QBNewsViewController::makeCarousel(const QBContentList& items, double width) {
    // The count passed is the real number of items: 1 for a single item, otherwise the size less
    // the two wrap copies (3 items wrapped to 5 give 3). Callers build a carousel only when the
    // list is non-empty.
    const int n = items.size() == 1 ? 1 : static_cast<int>(items.size()) - 2;
    auto carousel = CarouselScrollView::initWithFrame({0, 0, width, kCarouselHeight}, items, n);
    carousel->setDelegate(std::static_pointer_cast<CarouselScrollViewViewDelegate>(sharedSelf<QBNewsViewController>()));
    return carousel;
}

void QBNewsViewController::loadHeadLineCarouselViewWithTableView(const std::shared_ptr<pf::TableView>& tableView) {
    // The old carousel is taken out of the view tree and detached before its replacement becomes
    // the table header.
    if (m_headlineCarouselScrollView) {
        m_headlineCarouselScrollView->removeFromSuperview();
        m_headlineCarouselScrollView->setDelegate({});
    }
    m_headlineCarouselScrollView = makeCarousel(m_headlineCarouselArray, screenWidth());
    // Only the headline carousel is flagged this way; the news carousel and the other pages'
    // carousels are not.
    m_headlineCarouselScrollView->setIsHeadLine(true);
    tableView->setTableHeaderView(m_headlineCarouselScrollView);
}

void QBNewsViewController::loadNewsCarouselViewWithTableView(const std::shared_ptr<pf::TableView>& tableView) {
    if (m_newsCarouselScrollView) {
        m_newsCarouselScrollView->removeFromSuperview();
        m_newsCarouselScrollView->setDelegate({});
    }
    m_newsCarouselScrollView = makeCarousel(m_newsCarouselArray, screenWidth());
    tableView->setTableHeaderView(m_newsCarouselScrollView);
}

void QBNewsViewController::loadOhterCarouselViewWithTableView(const std::shared_ptr<pf::TableView>& tableView,
                                                              const std::string& categoryID) {
    PageState* state = page(categoryID);
    if (!state) return;
    if (state->carouselView) {
        state->carouselView->removeFromSuperview();
        state->carouselView->setDelegate({});
    }
    // The carousel is built from this category's wrapped list in m_otherListMaps, at a fixed width
    // of 320.
    state->carouselView = makeCarousel(m_otherListMaps["id:" + categoryID].carousellist, 320);
    tableView->setTableHeaderView(state->carouselView);
}

// MARK: Pages

void QBNewsViewController::logPageWithIndex(int index) {
    // Indices 0 to 3 log their own names. Index 4 and above, except 5 and 6, share the "other"
    // names. Indices 5 and 6 and any negative index log nothing.
    static constexpr PageKeys kKeys[] = {
        {"lumo_iphone_main_toutiao_in", "lumo_iphone_main_toutiao_out"},
        {"lumo_iphone_main_news_in", "lumo_iphone_main_news_out"},
        {"lumo_iphone_main_video_in", "lumo_iphone_main_video_out"},
        {"lumo_iphone_main_poem_in", "lumo_iphone_main_poem_out"},
    };
    static constexpr PageKeys kOther{"lumo_iphone_main_other_in", "lumo_iphone_main_other_out"};
    if (index == 5 || index == 6 || index < 0) return;
    const PageKeys& keys = index < 4 ? kKeys[index] : kOther;
    pf::Analytics::shared().beginLogPageView(keys.in);
    pf::Analytics::shared().endLogPageView(keys.out);
}

int QBNewsViewController::getIndexForShowingTableView() const {
    if (!m_backgroundScrollView) return 0;
    const double w = screenWidth();
    // The index is truncated, e.g. an offset of 650 on a 320-wide screen gives page 2. A zero
    // width gives 0.
    return w > 0 ? static_cast<int>(std::trunc(m_backgroundScrollView->contentOffset().x / w)) : 0;
}

std::string QBNewsViewController::shownCategoryID() const {
    const int index = getIndexForShowingTableView();
    // Before the categories arrive, or for an index past the end, the result is an empty id.
    if (index < 0 || static_cast<size_t>(index) >= m_categorysArray.size()) return {};
    return m_categorysArray[static_cast<size_t>(index)].categoryID;
}

// Goes through pageKey, so any id text for a fixed kind finds that kind's page.
const QBNewsViewController::PageState* QBNewsViewController::pageFor(const std::string& categoryID) const {
    auto found = m_indexAndTableViewMaps.find(pageKey(categoryID));
    return found == m_indexAndTableViewMaps.end() ? nullptr : &found->second;
}

QBNewsViewController::PageState* QBNewsViewController::page(const std::string& categoryID) {
    auto found = m_indexAndTableViewMaps.find(pageKey(categoryID));
    return found == m_indexAndTableViewMaps.end() ? nullptr : &found->second;
}

// Matches by object identity against each page's table or waterflow. The background scroll view or
// an unknown view gives null.
QBNewsViewController::PageState* QBNewsViewController::pageShowing(const pf::ScrollView& view) {
    for (auto& [key, state] : m_indexAndTableViewMaps) {
        if (state.tableView.get() == &view || state.flowView.get() == &view) return &state;
    }
    return nullptr;
}

void QBNewsViewController::enterSearchViewController() {
    auto search = QBSearchViewController::initWithNibName("QBSearchViewController");
    auto nav = XXNavigationController::create(search);
    nav->setNavigationBarHidden(true);
    // The search screen receives the "all" entry followed by every current category, vote and
    // wallpaper included.
    std::vector<QBCategory> categories{{kSearchAllID, kSearchAllName}};
    categories.insert(categories.end(), m_categorysArray.begin(), m_categorysArray.end());
    search->setCategorysArray(std::move(categories));
    presentViewController(nav, true);
}

void QBNewsViewController::showWaitingView() {
    m_waitingView->setHidden(false);
    // Brought to the front so it is not hidden behind pages added after it.
    view()->bringSubviewToFront(m_waitingView.get());
}

void QBNewsViewController::hideWaitingView() { m_waitingView->setHidden(true); }

void QBNewsViewController::showRequestFailedView() {
    m_requestFailedView->setHidden(false);
    view()->bringSubviewToFront(m_requestFailedView.get());
}

void QBNewsViewController::hideRequestFailedView() {
    m_requestFailedView->setHidden(true);
    // Sent back as well as hidden, so it cannot catch touches meant for the pages.
    view()->sendSubviewToBack(m_requestFailedView.get());
}

// Hide and UnHide post the center notice with true and false respectively.
void QBNewsViewController::Hide() { cent(); }
void QBNewsViewController::UnHide() { uncent(); }

void QBNewsViewController::cent() { postIsCenter(true); }
void QBNewsViewController::uncent() { postIsCenter(false); }

void QBNewsViewController::viewWillAppear(bool) {
    // The status bar style is set only from system 7.
    if (fromSeven()) pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::LightContent);
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kLiveStopNotification);
    // Navigation-controller dragging is turned off while this screen shows, and viewWillDisappear
    // turns it back on.
    if (auto nav = std::dynamic_pointer_cast<XXNavigationController>(navigationController())) nav->setCanDrag(false);
    // Logs the page already showing, since returning to the screen does not scroll.
    logPageWithIndex(getIndexForShowingTableView());
}

void QBNewsViewController::viewWillDisappear(bool) {
    if (auto nav = std::dynamic_pointer_cast<XXNavigationController>(navigationController())) nav->setCanDrag(true);
}

void QBNewsViewController::categoryButtonDidClickAtIndex(int index, const std::string&) {
    logPageWithIndex(index);
    // Scrolls with animation. Only the swipe path through scrollViewDidEndDecelerating updates the
    // bar's selected index.
    if (m_backgroundScrollView) m_backgroundScrollView->setContentOffset({index * screenWidth(), 0}, true);
}

void QBNewsViewController::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    // Inner tables and waterflows report here too; only the paging view changes the selection.
    if (&scrollView != m_backgroundScrollView.get()) return;
    const int index = getIndexForShowingTableView();
    m_bar->changeCurrentSelectedIndex(index);
    logPageWithIndex(index);
}

// MARK: Refresh and further pages

void QBNewsViewController::refreshPage(const ListPage& page) {
    // The Refresh purpose lets networkError close the pull header when the request fails.
    sendFirstPage(page.category.categoryID, Purpose::Refresh);
}

void QBNewsViewController::loadFurtherPage(const ListPage& page) {
    // The strip shown here is hidden again by networkError on failure.
    showWaitingView();
    sendMorePage(page.category.categoryID, page.page);
}

// MARK: Rows

int QBNewsViewController::tableViewNumberOfRowsInSection(pf::TableView& tableView, int) {
    // Rows come from the array for the page's kind. An ordinary category reads its itemlist in the
    // map, and a missing entry gives 0 rows.
    const PageState* state = pageShowing(tableView);
    if (!state) return 0;
    const int kind = fixedKind(state->category.categoryID);
    if (kind == kHeadlineID) return static_cast<int>(m_headlinesArray.size());
    if (kind == kNewsID) return static_cast<int>(m_newsArray.size());
    if (kind == kPoemID) return static_cast<int>(m_poemsArray.size());
    if (kind == kVoteID) return static_cast<int>(m_toupiaoArray.size());
    if (kind == kPaperID) return static_cast<int>(m_bizhiArray.size());
    auto other = m_otherListMaps.find("id:" + state->category.categoryID);
    return other == m_otherListMaps.end() ? 0 : static_cast<int>(other->second.itemlist.size());
}

std::shared_ptr<pf::TableViewCell>
QBNewsViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    const PageState* state = pageShowing(tableView);
    const auto row = static_cast<size_t>(indexPath.row);
    // A table that belongs to no page gets a blank cell.
    if (!state) return pf::TableViewCell::create();
    const int kind = fixedKind(state->category.categoryID);
    if (kind == kHeadlineID) return contentRow(tableView, m_headlinesArray, row, true);
    if (kind == kNewsID) return contentRow(tableView, m_newsArray, row, false);
    if (kind == kPoemID) return contentRow(tableView, m_poemsArray, row, false);
    if (kind == kVoteID) return voteRow(tableView, row);
    if (kind == kPaperID) return paperRow(row);
    auto other = m_otherListMaps.find("id:" + state->category.categoryID);
    if (other == m_otherListMaps.end()) return pf::TableViewCell::create();
    return contentRow(tableView, other->second.itemlist, row, false);
}

std::shared_ptr<pf::TableViewCell> QBNewsViewController::contentRow(pf::TableView& tableView, const QBContentList& list,
                                                                    size_t row, bool headline) {
    // A row past the end of the list gets a blank cell instead of an out-of-range read.
    if (row >= list.size()) return pf::TableViewCell::create();
    const QBContentItem& item = list[row];
    // Rows are refilled every time: items sharing a picture guid, or having none, must
    // still each show their own title and id.
    const std::string identifier =
        headline ? QBHeadline4iPhoneCell::kReuseIdentifier : QBItem4iPhoneCell::kReuseIdentifier;
    // A dequeued cell that is not a QBItem4iPhoneCell is treated as absent, and a new one is made.
    auto cell = std::dynamic_pointer_cast<QBItem4iPhoneCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        if (headline) cell = QBHeadline4iPhoneCell::create(screenWidth(), true);
        else cell = QBItem4iPhoneCell::create(screenWidth());
        std::weak_ptr<QBNewsViewController> weak = sharedSelf<QBNewsViewController>();
        // The button target is added only when a cell is created, so a reused cell keeps exactly
        // one target. cellButtonClick matches the button's tag against item ids.
        cell->frontButton()->addTarget(
            weak,
            [weak](pf::Control& sender) {
                auto self = weak.lock();
                auto* button = dynamic_cast<pf::Button*>(&sender);
                if (self && button) self->cellButtonClick(*button);
            },
            pf::ControlEvent::TouchUpInside);
    }
    // The second argument is the today-and-unread flag from isNewItemWithItem.
    cell->fillWithItem(item, isNewItemWithItem(item));
    return cell;
}

// Layout from the top: card at y 5, picture at y 10 and 145 high, title from y 166, date 5 below
// the title. The card ends at 5 + titleBottom + 22, which is title height + 193. The row height of
// title height + 198 leaves 5 points under the card. The title is measured at width w − 30, the
// same width the height callback uses.
std::shared_ptr<pf::TableViewCell> QBNewsViewController::voteRow(pf::TableView& tableView, size_t row) {
    if (row >= m_toupiaoArray.size()) return pf::TableViewCell::create();
    const QBTouPiao& vote = m_toupiaoArray[row];
    const double w = screenWidth();
    // Cells are dequeued and reused here; wallpaper rows are not.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kVoteRowIdentifier);
    if (!cell) {
        cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, kVoteRowIdentifier);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(pf::Color::clear());
    }
    while (!cell->contentView()->subviews().empty()) cell->contentView()->subviews().back()->removeFromSuperview();

    auto picture =
        QBWebViewWithImage::initWithFrame({15, 10, w - 30, 145}, vote.toupiaoImageUrl, vote.toupiaoImageGuid);
    picture->setTag(kRowPictureTag);
    picture->imageView()->setContentMode(pf::ContentMode::ScaleFill);
    picture->imageView()->setClipsToBounds(true);
    picture->startRequestImage();
    // The picture ignores touches, so a tap falls through to row selection.
    picture->setUserInteractionEnabled(false);
    picture->setBackgroundColor(pf::Color::whiteColor());
    cell->contentView()->addSubview(picture);

    const pf::Rect p = picture->frame();
    const pf::Size titleSize = pf::TextMetric::size(vote.toupiaoTitle, pf::Font::systemFont(15), {p.width(), 1e9},
                                                    pf::LineBreakMode::WordWrap);
    auto title = pf::Label::create({p.x(), p.y() + p.height() + 11, titleSize.width, titleSize.height});
    title->setNumberOfLines(0);
    title->setTextColor(pf::Color::black());
    title->setFont(pf::Font::systemFont(15));
    title->setBackgroundColor(pf::Color::clear());
    title->setText(vote.toupiaoTitle);
    cell->contentView()->addSubview(title);
    const double titleBottom = title->frame().y() + title->frame().height();

    auto date = pf::Label::create({title->frame().x(), titleBottom + 5, 100, 12});
    date->setText(vote.toupiaoDate);
    date->setTextColor(pf::Color::lightGray());
    date->setFont(pf::Font::systemFont(12));
    date->setBackgroundColor(pf::Color::clear());
    cell->contentView()->addSubview(date);

    // The 200-point participant label is right-aligned to the picture's right edge, on the same
    // line as the date.
    auto joined = pf::Label::create({p.x() + p.width() - 200, date->frame().y(), 200, 12});
    joined->setText(vote.Jointoupiao + "人参与");
    joined->setTextColor(pf::Color::lightGray());
    joined->setTextAlignment(pf::TextAlignment::Right);
    joined->setFont(pf::Font::systemFont(12));
    joined->setBackgroundColor(pf::Color::clear());
    cell->contentView()->addSubview(joined);

    auto card = pf::View::create({9, 5, w - 18, titleBottom + 22});
    card->setBackgroundColor(pf::Color::whiteColor());
    card->layer().setCornerRadius(2);
    card->layer().setShadowColor(pf::Color::black());
    card->layer().setShadowOpacity(0.1);
    card->layer().setShadowOffset({0, 0});
    // Inserted at index 0 so the white card lies behind the picture and labels.
    cell->contentView()->insertSubview(card, 0);
    return cell;
}

std::shared_ptr<pf::TableViewCell> QBNewsViewController::paperRow(size_t row) {
    // A fresh cell is made for every row, so nothing from another row can remain in it.
    auto cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
    if (row >= m_bizhiArray.size()) return cell;
    const QBBiZhi& paper = m_bizhiArray[row];
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(pf::Color::clear());
    const double v = screenWidth() - 40;
    // The image is scaled to the row width, e.g. a 640×960 image on a 320 screen gives v = 280 and
    // a height of 420. A zero or negative width gives an empty frame; the height callback returns
    // 0 for the same case.
    const pf::Rect frame = paper.bizhiImageWidth > 0
                               ? pf::Rect{20, 20, v, paper.bizhiImageHeight * v / paper.bizhiImageWidth}
                               : pf::Rect{};
    auto picture = QBWebViewWithImage::initWithFrame(frame, paper.bizhiImageUrl, paper.bizhiImageGuid);
    picture->setTag(kRowPictureTag);
    picture->startRequestImage();
    picture->setUserInteractionEnabled(false);
    picture->setBackgroundColor(pf::Color::whiteColor());
    cell->contentView()->addSubview(picture);

    // The 28-point title sits directly under the image. Together with the 20-point top margin this
    // makes the height callback's 20 + 28.
    auto title = pf::Label::create({20, frame.y() + frame.height(), 200, 28});
    title->setText(paper.bizhiTitle);
    title->setTextColor(QBUtil::colorWithRed(50, 50, 50));
    title->setFont(pf::Font::systemFont(15));
    title->setBackgroundColor(pf::Color::clear());
    cell->contentView()->addSubview(title);

    const pf::Rect t = title->frame();
    auto size = pf::Label::create({t.x() + frame.width() - 100, t.y(), 100, t.height()});
    size->setText("大小:" + paper.bizhiSize);
    size->setTextColor(pf::Color::lightGray());
    size->setFont(title->font());
    size->setTextAlignment(pf::TextAlignment::Right);
    size->setBackgroundColor(pf::Color::clear());
    cell->contentView()->addSubview(size);

    const auto& device = pf::Environment::current().device();
    const double scale = device.scale;
    const double pw = device.screenWidth * scale;
    const double ph = device.screenHeight * scale;
    // The screen is compared in pixels. 320×480 and 1024×768, in either orientation, get a 1-point
    // line. Anything else, e.g. 320×480 points at scale 2 (640×960 pixels), gets 0.5.
    const bool onePixel =
        (pw == 320 && ph == 480) || (pw == 480 && ph == 320) || (pw == 1024 && ph == 768) || (pw == 768 && ph == 1024);
    auto line = pf::View::create({20, t.y() + t.height() - 1, v, onePixel ? 1.0 : 0.5});
    line->setBackgroundColor(QBUtil::colorWithRed(220, 220, 220));
    cell->contentView()->addSubview(line);
    return cell;
}

double QBNewsViewController::tableViewHeightForRowAtIndexPath(pf::TableView& tableView,
                                                              const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    const double w = screenWidth();
    // Tag 6 marks the wallpaper table and tag 5 the vote table. Every other table, headlines
    // included, uses kRowHeight.
    if (tableView.tag() == 6) {
        if (row >= m_bizhiArray.size() || m_bizhiArray[row].bizhiImageWidth <= 0) return 0;
        const QBBiZhi& paper = m_bizhiArray[row];
        // Example: a 640×960 image on a 320 screen gives 420 + 48 = 468.
        return static_cast<double>(paper.bizhiImageHeight) * (w - 40) / paper.bizhiImageWidth + 20 + 28;
    }
    if (tableView.tag() == 5) {
        if (row >= m_toupiaoArray.size()) return 0;
        return pf::TextMetric::size(m_toupiaoArray[row].toupiaoTitle, pf::Font::systemFont(15), {w - 30, 1e9},
                                    pf::LineBreakMode::WordWrap)
                   .height +
               198;
    }
    return QBItem4iPhoneCell::kRowHeight;
}

// Only the vote and wallpaper tables act on selection. The other lists open their items through
// the cell's button.
void QBNewsViewController::tableViewDidSelectRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    auto nav = navigationController();
    if (!nav) return;
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    // The server values pass through intValueOf and boolValueOf, since they may arrive as numbers
    // or texts.
    if (tableView.tag() == 5 && row < m_toupiaoArray.size()) {
        const QBTouPiao& vote = m_toupiaoArray[row];
        auto screen = QBVoteViewController::initWithNibName("QBVoteViewController");
        screen->setVoteID(intValueOf(vote.toupiaovoteid));
        screen->setIsComplete(boolValueOf(vote.toupiaoIsVote));
        screen->setVoteTitle(vote.toupiaoTitle);
        screen->setVoteDescription(vote.toupiaoVoteContent);
        if (cell) {
            // The first picture subview with a loaded image becomes the share image; without one
            // the vote screen gets none.
            for (const auto& sub : cell->contentView()->subviews()) {
                auto picture = std::dynamic_pointer_cast<QBWebViewWithImage>(sub);
                if (picture && picture->imageView()->image()) {
                    screen->setToShareImage(picture->imageView()->image());
                    break;
                }
            }
        }
        nav->pushViewController(screen, true);
        Hide();
    } else if (tableView.tag() == 6 && row < m_bizhiArray.size()) {
        auto screen = QBBiZhiDetailViewController::initWithNibName("QBBiZhiDetailViewController");
        if (cell) {
            // The wallpaper row's picture is found by kRowPictureTag, which paperRow sets.
            auto picture = std::dynamic_pointer_cast<QBWebViewWithImage>(cell->viewWithTag(kRowPictureTag));
            if (picture) screen->setPreviewImage(picture->imageView()->image());
        }
        screen->setBizhi(m_bizhiArray[row]);
        nav->pushViewController(screen, true);
        Hide();
    }
}

// One extra cell holds every theme, and it exists only when there is at least one theme.
int QBNewsViewController::flowViewNumberOfCells(WaterflowView&) {
    return static_cast<int>(m_videosArray.size()) + (themeCount(m_specialthemeArray) > 0 ? 1 : 0);
}

std::shared_ptr<WaterflowCell> QBNewsViewController::flowViewCellAtIndexPath(WaterflowView& flowView,
                                                                             const pf::IndexPath& indexPath) {
    // The theme block takes row 0 and videos follow. With 2 themes and 3 videos there are 4 cells,
    // and row 2 shows video 1.
    const bool themes = themeCount(m_specialthemeArray) > 0;
    if (themes && indexPath.row == 0) return themeBlock(flowView);
    const int position = indexPath.row - (themes ? 1 : 0);
    if (position < 0 || static_cast<size_t>(position) >= m_videosArray.size())
        return WaterflowCell::initWithReuseIdentifier("");
    // An element that is not a video, or a null one, is shown as an empty QBVideo, so the cell
    // still draws.
    const auto* video = std::get_if<std::shared_ptr<QBVideo>>(&m_videosArray[static_cast<size_t>(position)]);
    const QBVideo shown = video && *video ? **video : QBVideo{};
    // Each row has its own reuse identifier, so a card comes back only for the position it was
    // made for.
    const std::string identifier = "VIDEO - " + std::to_string(indexPath.row);
    // A card kept for this position is refilled: after a refresh it shows the video now there.
    auto card = std::dynamic_pointer_cast<QBVideoCell>(flowView.dequeueReusableCellWithReuseIdentifier(identifier));
    if (card) card->setVideo(shown);
    else card = QBVideoCell::initWithReuseIdentifier(identifier, shown, screenWidth());
    card->videoImageView()->setDelegate(
        std::static_pointer_cast<QBWebViewWithImageDelegate>(sharedSelf<QBNewsViewController>()));
    // The tag is the index into m_videosArray, which qbWebViewWithImageClicked reads back.
    card->videoImageView()->setTag(position);
    return card;
}

std::shared_ptr<WaterflowCell> QBNewsViewController::themeBlock(WaterflowView& flowView) {
    auto block = flowView.dequeueReusableCellWithReuseIdentifier(kThemeBlockIdentifier);
    // The kept block is returned untouched only when the themes equal the copy it was last built
    // from.
    if (block && m_themeBlockThemes == m_specialthemeArray) return block;
    // New themes refill the kept block: its rows must show what a tap on them opens.
    if (block) {
        const auto rows = block->subviews();
        for (const auto& row : rows) row->removeFromSuperview();
    } else {
        block = SpaCell::initWithReuseIdentifier(kThemeBlockIdentifier);
    }
    m_themeBlockThemes = m_specialthemeArray;
    // s scales the 320-point design to the screen width. Rows are 40 high and placed 50 apart.
    const double s = screenWidth() / 320;
    std::weak_ptr<QBNewsViewController> weak = sharedSelf<QBNewsViewController>();
    const size_t n = themeCount(m_specialthemeArray);
    for (size_t i = 0; i < n; ++i) {
        const pf::Value& theme = m_specialthemeArray[i];
        auto row = pf::View::create({0, 50.0 * static_cast<double>(i), 300 * s, 40});
        // The first two rows get their own colours; the third and any later row share the third
        // colour.
        row->setBackgroundColor(i == 0   ? QBUtil::colorWithRed(246, 171, 52)
                                : i == 1 ? QBUtil::colorWithRed(98, 161, 231)
                                         : QBUtil::colorWithRed(238, 113, 113));
        auto mark = pf::ImageView::create({row->frame().width() - 40, 0, 40, 40});
        mark->setImage(pf::Image::named(kThemePicture));
        row->addSubview(mark);
        auto label = pf::Label::create({13, 10, 250 * s, 20});
        // The label shows the theme's "sptitle" only when it is a text, otherwise nothing.
        label->setText(theme.is_object() && theme.contains("sptitle") && theme["sptitle"].is_string()
                           ? theme["sptitle"].get<std::string>()
                           : std::string());
        label->setTextColor(pf::Color::whiteColor());
        label->setFont(pf::Font::systemFont(18));
        row->addSubview(label);
        block->addSubview(row);
        auto button = pf::Button::create(pf::ButtonType::Custom, row->frame());
        // The button tag is the theme index, which spaClick checks and reads back.
        button->setTag(static_cast<int>(i));
        button->setAccessibilityLabel(label->text());
        button->addTarget(
            weak,
            [weak](pf::Control& sender) {
                auto self = weak.lock();
                auto* tapped = dynamic_cast<pf::Button*>(&sender);
                if (self && tapped) self->spaClick(*tapped);
            },
            pf::ControlEvent::TouchUpInside);
        block->addSubview(button);
    }
    return block;
}

double QBNewsViewController::flowViewHeightForCellAtIndexPath(WaterflowView&, const pf::IndexPath& indexPath) {
    const size_t themes = themeCount(m_specialthemeArray);
    // The block is 50 points per theme less the last gap; with 3 themes it is 140, where the last
    // row ends at 100 + 40.
    if (themes > 0 && indexPath.row == 0) return 50.0 * static_cast<double>(themes) - 10;
    const int position = indexPath.row - (themes > 0 ? 1 : 0);
    if (position < 0 || static_cast<size_t>(position) >= m_videosArray.size()) return 0;
    const auto* video = std::get_if<std::shared_ptr<QBVideo>>(&m_videosArray[static_cast<size_t>(position)]);
    // The video's picture height plus 70 for the rest of the card. A missing video counts as a
    // 0-high picture.
    return (video && *video ? QBVideoCell::pictureHeightFor(**video) : 0) + 70;
}

double QBNewsViewController::flowViewMargin(WaterflowView&, int marginType) {
    // Margin types 0 to 5 get 13 points and any other type 0.
    return marginType >= 0 && marginType <= 5 ? 13 : 0;
}

// MARK: Taps

void QBNewsViewController::openDetail(const QBContentItem& item, const pf::ImagePtr& picture, bool centerFirst) {
    auto detail = QBNewsDetailViewController::initWithNibName("QBNewsDetailViewController_iPhone", item);
    detail->setToShareImage(picture ? picture : pf::Image::named(kSharePicture));
    if (centerFirst) Hide();
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void QBNewsViewController::cellButtonClick(pf::Button& sender) {
    // Resolved from the page now scrolled into view, not from the table holding the button.
    const std::string id = shownCategoryID();
    const PageState* state = page(id);
    const int kind = fixedKind(id);
    const QBContentList* list = nullptr;
    if (kind == kHeadlineID) list = &m_headlinesArray;
    else if (kind == kNewsID) list = &m_newsArray;
    else if (kind == kPoemID) list = &m_poemsArray;
    else if (auto other = m_otherListMaps.find("id:" + id); other != m_otherListMaps.end())
        list = &other->second.itemlist;
    if (list) {
        // A copy: pushing may run code that changes the lists.
        const QBContentList items = *list;
        // Every item whose id equals the button's tag is opened and marked read. The share picture
        // comes from the visible cell at the same row when the platform returns one.
        for (size_t i = 0; i < items.size(); ++i) {
            if (ContentItemFields::itemID(items[i]) != sender.tag()) continue;
            pf::ImagePtr picture;
            if (state && state->tableView) {
                auto cell = std::dynamic_pointer_cast<QBItem4iPhoneCell>(
                    state->tableView->cellForRowAtIndexPath({0, static_cast<int>(i)}));
                if (cell && cell->webImageView()) picture = cell->webImageView()->imageView()->image();
            }
            openDetail(items[i], picture, false);
            addItemIDInUserdefaultWithItem(items[i]);
        }
    }
    // Runs whether or not any item matched.
    Hide();
}

void QBNewsViewController::qbWebViewWithImageClicked(QBWebViewWithImage& view) {
    const int position = view.tag();
    // The tag set in flowViewCellAtIndexPath is bounds-checked again, since the list may have
    // changed since the cell was filled.
    if (position < 0 || static_cast<size_t>(position) >= m_videosArray.size()) return;
    openDetail(m_videosArray[static_cast<size_t>(position)], view.imageView()->image(), true);
}

void QBNewsViewController::spaClick(pf::Button& sender) {
    const int i = sender.tag();
    // Bounds-checked against the current theme count before the theme is read.
    if (i < 0 || static_cast<size_t>(i) >= themeCount(m_specialthemeArray)) return;
    auto column = ColumnViewController::create();
    column->setDic(m_specialthemeArray[static_cast<size_t>(i)]);
    if (auto nav = navigationController()) nav->pushViewController(column, true);
}

void QBNewsViewController::tapInScrollViewWithItem(const QBContentItem& item, QBWebViewWithImage& webImageView) {
    openDetail(item, webImageView.imageView()->image(), true);
}

// MARK: Read marks

bool QBNewsViewController::isNewItemWithItem(const QBContentItem& item) const {
    // Only items dated today, in "yyyy/MM/dd", can be new. With no stored id array every such item
    // counts as new.
    const std::string today = pf::DateFormatter("yyyy/MM/dd").format(pf::Environment::current().now());
    if (ContentItemFields::date(item) != today) return false;
    const pf::Value ids = pf::UserDefaults::standard().objectForKey(kIdsKey);
    if (!ids.is_array()) return true;
    const int id = ContentItemFields::itemID(item);
    for (const auto& one : ids) {
        // Stored ids go through intValueOf, so ids kept as texts or numbers both match.
        if (intValueOf(one) == id) return false;
    }
    return true;
}

void QBNewsViewController::addItemIDInUserdefaultWithItem(const QBContentItem& item) {
    auto& defaults = pf::UserDefaults::standard();
    const pf::Value stored = defaults.objectForKey(kIdsKey);
    // A missing or non-array stored value starts a fresh list. A known id is not added again, but
    // the list is still written back.
    pf::Value ids = stored.is_array() ? stored : pf::Value::array();
    const int id = ContentItemFields::itemID(item);
    bool known = false;
    for (const auto& one : ids) known = known || intValueOf(one) == id;
    if (!known) ids.push_back(id);
    defaults.setObject(kIdsKey, ids);
    if (!defaults.synchronize()) pf::devLog("User defaults could not be written: the read marks kept in memory");
}

// MARK: Comment counts

void QBNewsViewController::commentsCountDidChanged(const pf::Notification& notification) {
    const pf::Value& info = notification.userInfo;
    if (!info.is_object()) return;
    // A missing contentID or commentcount reads as 0. The count is stored on the items as text.
    const int id = info.contains("contentID") ? intValueOf(info["contentID"]) : 0;
    const std::string count = std::to_string(info.contains("commentcount") ? intValueOf(info["commentcount"]) : 0);
    auto update = [&](const QBContentList& list) {
        for (const auto& item : list) {
            if (ContentItemFields::itemID(item) == id) ContentItemFields::setCommentCount(item, count);
        }
    };
    // Each table whose list changed is reloaded. The videos are updated, but their waterflow is
    // not reloaded here.
    update(m_newsCarouselArray);
    update(m_newsArray);
    reloadTable(idOf(kNewsID));
    update(m_videosArray);
    update(m_poemsArray);
    reloadTable(idOf(kPoemID));
    for (auto& [key, lists] : m_otherListMaps) {
        update(lists.carousellist);
        update(lists.itemlist);
        // Recovers the id from the map key, e.g. "id:42" gives "42".
        reloadTable(key.substr(key.find(':') + 1));
    }
    update(m_headlinesArray);
    reloadTable(idOf(kHeadlineID));
}

void QBNewsViewController::reloadTable(const std::string& categoryID) {
    // Only table pages reload; a missing page or a waterflow page is skipped.
    if (const PageState* state = page(categoryID); state && state->tableView) state->tableView->reloadData();
}

// MARK: Requests

void QBNewsViewController::sendContents(int pageNo, const std::string& categoryID, int tag, Purpose purpose) {
    // Every contents request asks for kPageSize items of the given page for one category.
    send(QBServer::url(
             QBServer::contentURL("api"),
             {{"method", "contents"}, {"pagesize", kPageSize}, {"pageno", pageNo}, {"categoryid", categoryID}}),
         tag, categoryID, purpose);
}

void QBNewsViewController::getCategory() {
    // The category request carries an empty id and the Purpose::Categories tag, which networkError
    // keys its retry on.
    send(QBServer::url(QBServer::contentURL("api"), {{"method", "category"}}), kCategoryTag, "", Purpose::Categories);
}

void QBNewsViewController::getHeadlineList() { sendFirstPage(idOf(kHeadlineID), Purpose::FirstPage); }
void QBNewsViewController::getNewsList() { sendFirstPage(idOf(kNewsID), Purpose::FirstPage); }
void QBNewsViewController::getVideosList() { sendFirstPage(idOf(kVideoID), Purpose::FirstPage); }
void QBNewsViewController::getPoemsList() { sendFirstPage(idOf(kPoemID), Purpose::FirstPage); }
void QBNewsViewController::getTouPiaoList() { sendFirstPage(idOf(kVoteID), Purpose::FirstPage); }
void QBNewsViewController::getBiZhiList() { sendFirstPage(idOf(kPaperID), Purpose::FirstPage); }

void QBNewsViewController::getOtherListWithCategory(const QBCategory& category) {
    // try_emplace creates an empty entry, so the page counts 0 rows until its reply, and it leaves
    // existing lists untouched.
    m_otherListMaps.try_emplace("id:" + category.categoryID);
    sendFirstPage(category.categoryID, Purpose::FirstPage);
}

void QBNewsViewController::getMoreHeadlineListWithPage(int page) { sendMorePage(idOf(kHeadlineID), page); }
void QBNewsViewController::getMoreNewsListWithPage(int page) { sendMorePage(idOf(kNewsID), page); }
void QBNewsViewController::getMoreVideoListWithPage(int page) { sendMorePage(idOf(kVideoID), page); }
void QBNewsViewController::getMorePoemListWithPage(int page) { sendMorePage(idOf(kPoemID), page); }
void QBNewsViewController::getMoreTouPiaoWithPage(int page) { sendMorePage(idOf(kVoteID), page); }
void QBNewsViewController::getMoreBiZhiWithPage(int page) { sendMorePage(idOf(kPaperID), page); }

void QBNewsViewController::getMoreOtherListWithCategory(const QBCategory& category, int page) {
    sendMorePage(category.categoryID, page);
}

// Always requests page 1. Votes and wallpapers have their own methods and tags 5 and 6. The other
// fixed kinds use their kind number as tag, and ordinary categories use their categoryNumber.
void QBNewsViewController::sendFirstPage(const std::string& categoryID, Purpose purpose) {
    const int kind = fixedKind(categoryID);
    if (kind == kVoteID) {
        send(QBServer::url(QBServer::contentURL("api"), {{"method", "vote"}, {"pagesize", kPageSize}, {"pageno", 1}}),
             5, idOf(kVoteID), purpose);
    } else if (kind == kPaperID) {
        send(
            QBServer::url(QBServer::contentURL("paper"), {{"method", "paper"}, {"pagesize", kPageSize}, {"pageno", 1}}),
            6, idOf(kPaperID), purpose);
    } else if (kind != 0) {
        // idOf(kind) sends the kind's own id, whatever id text the caller passed.
        sendContents(1, idOf(kind), kind, purpose);
    } else {
        m_otherListMaps.try_emplace("id:" + categoryID);
        sendContents(1, categoryID, categoryNumber(categoryID), purpose);
    }
}

// Fixed kinds use their own more-page tags; ordinary categories keep their categoryNumber as tag,
// the same as for their first page.
void QBNewsViewController::sendMorePage(const std::string& categoryID, int pageNo) {
    const int kind = fixedKind(categoryID);
    if (kind == kVoteID) {
        send(QBServer::url(QBServer::contentURL("api"),
                           {{"method", "vote"}, {"pagesize", kPageSize}, {"pageno", pageNo}}),
             kMoreVoteTag, idOf(kVoteID), Purpose::MorePage);
    } else if (kind == kPaperID) {
        send(QBServer::url(QBServer::contentURL("paper"),
                           {{"method", "paper"}, {"pagesize", kPageSize}, {"pageno", pageNo}}),
             kMorePaperTag, idOf(kPaperID), Purpose::MorePage);
    } else if (kind == kHeadlineID) {
        sendContents(pageNo, idOf(kind), kMoreHeadlineTag, Purpose::MorePage);
    } else if (kind == kNewsID) {
        sendContents(pageNo, idOf(kind), kMoreNewsTag, Purpose::MorePage);
    } else if (kind == kVideoID) {
        sendContents(pageNo, idOf(kind), kMoreVideoTag, Purpose::MorePage);
    } else if (kind == kPoemID) {
        sendContents(pageNo, idOf(kind), kMorePoemTag, Purpose::MorePage);
    } else {
        sendContents(pageNo, categoryID, categoryNumber(categoryID), Purpose::MorePage);
    }
}

void QBNewsViewController::categoriesArrived(const pf::Value& reply) {
    // A second category reply after the pages exist is ignored.
    if (m_backgroundScrollView) return; // the pages are built once
    std::vector<QBCategory> categories = asRecords<QBCategory>(QBParser::parseDataWithContent(reply));
    // Votes and wallpapers are always the last two pages.
    categories.push_back({idOf(kVoteID), kVoteName});
    categories.push_back({idOf(kPaperID), kPaperName});
    m_categorysArray = std::move(categories);
    // Order matters: the scroll view must exist before the pages, because
    // loadSubTableViewsWithCategoryArray reads its height.
    loadSubViews();
    loadNavigateBarWithCategoryArray(m_categorysArray);
    loadSubTableViewsWithCategoryArray(m_categorysArray);
    getHeadlineList();
    getNewsList();
    getVideosList();
    getPoemsList();
    getTouPiaoList();
    getBiZhiList();
    const std::vector<QBCategory> all = m_categorysArray;
    // Only ordinary categories are requested here; the six fixed kinds were requested above.
    for (const auto& category : all) {
        if (fixedKind(category.categoryID) == 0) getOtherListWithCategory(category);
    }
}

void QBNewsViewController::firstPageArrived(const std::string& categoryID, const pf::Value& reply) {
    const QBParsedContent parsed = QBParser::parseDataWithContent(reply);
    const int kind = fixedKind(categoryID);
    PageState* state = page(categoryID);
    // A headline or news reply replaces both its lists. The carousel view is rebuilt only when the
    // new carousel is non-empty, so an empty one leaves the old header in place.
    if (kind == kHeadlineID || kind == kNewsID) {
        const QBItemLists lists = itemListsOf(parsed);
        QBContentList& carousel = kind == kHeadlineID ? m_headlineCarouselArray : m_newsCarouselArray;
        QBContentList& items = kind == kHeadlineID ? m_headlinesArray : m_newsArray;
        carousel = withWrapCopies(lists.carousellist);
        items = lists.itemlist;
        reloadPage(categoryID);
        finishHeader(categoryID);
        m_isRefreshing = false;
        if (!carousel.empty() && state && state->tableView) {
            if (kind == kHeadlineID) loadHeadLineCarouselViewWithTableView(state->tableView);
            else loadNewsCarouselViewWithTableView(state->tableView);
        }
        return;
    }
    if (kind == kVideoID) {
        const QBItemLists lists = itemListsOf(parsed);
        // Missing themes become an empty array. The video carousel items come first, then the
        // ordinary items.
        m_specialthemeArray = lists.specialthemelist.value_or(pf::Value::array());
        m_videosArray = lists.carousellist;
        append(m_videosArray, lists.itemlist);
    } else if (kind == kPoemID) {
        m_poemsArray = asFlat(parsed);
    } else if (kind == kVoteID) {
        m_toupiaoArray = asRecords<QBTouPiao>(parsed);
    } else if (kind == kPaperID) {
        m_bizhiArray = asRecords<QBBiZhi>(parsed);
    } else {
        const QBItemLists lists = itemListsOf(parsed);
        OtherLists& other = m_otherListMaps["id:" + categoryID];
        other.carousellist = withWrapCopies(lists.carousellist);
        other.itemlist = lists.itemlist;
        // loaded is set only here, on a first-page reply for an ordinary category.
        other.loaded = true;
        reloadPage(categoryID);
        finishHeader(categoryID);
        m_isRefreshing = false;
        if (!other.carousellist.empty() && state && state->tableView) {
            loadOhterCarouselViewWithTableView(state->tableView, categoryID);
        }
        return;
    }
    reloadPage(categoryID);
    finishHeader(categoryID);
    // Every first-page reply ends a pull refresh, whichever page started it.
    m_isRefreshing = false;
}

void QBNewsViewController::morePageArrived(const std::string& categoryID, const pf::Value& reply) {
    const QBParsedContent parsed = QBParser::parseDataWithContent(reply);
    const int kind = fixedKind(categoryID);
    // Only itemlist is appended for the content kinds; carousel items in a later page are dropped.
    m_isLoading = false;
    bool empty = true;
    if (kind == kHeadlineID || kind == kNewsID || kind == kVideoID) {
        const QBContentList more = itemListsOf(parsed).itemlist;
        empty = more.empty();
        append(kind == kHeadlineID ? m_headlinesArray : kind == kNewsID ? m_newsArray : m_videosArray, more);
    } else if (kind == kPoemID) {
        const QBContentList more = asFlat(parsed);
        empty = more.empty();
        append(m_poemsArray, more);
    } else if (kind == kVoteID) {
        const auto more = asRecords<QBTouPiao>(parsed);
        empty = more.empty();
        append(m_toupiaoArray, more);
    } else if (kind == kPaperID) {
        const auto more = asRecords<QBBiZhi>(parsed);
        empty = more.empty();
        append(m_bizhiArray, more);
    } else {
        const QBContentList more = itemListsOf(parsed).itemlist;
        empty = more.empty();
        append(m_otherListMaps["id:" + categoryID].itemlist, more);
    }
    // An empty page shows the no-more alert and skips the reload.
    if (empty) {
        showAlertView1();
        return;
    }
    reloadPage(categoryID);
}

void QBNewsViewController::categoryListRefused() {
    // A refused category list offers the same retry as a network failure.
    showRetry([](QBNewsViewController& self) { self.getCategory(); });
}

void QBNewsViewController::networkError(const Outstanding& what) {
    const std::string id = what.categoryID;
    switch (what.purpose) {
    case Purpose::Categories: showRetry([](QBNewsViewController& self) { self.getCategory(); }); break;
    case Purpose::MorePage:
        // MorePage steps the page counter back, so the next attempt asks for the same page again.
        stepPageBack(id);
        m_isLoading = false;
        hideWaitingView();
        break;
    case Purpose::FirstPage:
    case Purpose::Refresh:
        // A failed first page with nothing shown offers a retry that re-sends page 1. A page that
        // already has data only closes its refresh header.
        if (pageIsEmpty(id)) {
            showRetry([id](QBNewsViewController& self) { self.sendFirstPage(id, Purpose::FirstPage); });
            if (fixedKind(id) == 0) hideWaitingView();
            break;
        }
        if (m_isRefreshing) {
            finishHeader(id);
            m_isRefreshing = false;
        }
        hideWaitingView();
        break;
    }
    // Every failure ends with the network toast, whatever the purpose.
    toast(kNetworkErrorText);
}

bool QBNewsViewController::pageIsEmpty(const std::string& categoryID) const {
    const int kind = fixedKind(categoryID);
    // Headlines and news count as empty only when both the list and the carousel are empty.
    if (kind == kHeadlineID) return m_headlinesArray.empty() && m_headlineCarouselArray.empty();
    if (kind == kNewsID) return m_newsArray.empty() && m_newsCarouselArray.empty();
    if (kind == kVideoID) return m_videosArray.empty();
    if (kind == kPoemID) return m_poemsArray.empty();
    if (kind == kVoteID) return true; // the votes offer the retry whatever they show
    if (kind == kPaperID) return m_bizhiArray.empty();
    auto other = m_otherListMaps.find("id:" + categoryID);
    // An ordinary category with no entry or no items counts as empty.
    return other == m_otherListMaps.end() || other->second.itemlist.empty();
}

void QBNewsViewController::showRetry(std::function<void(QBNewsViewController&)> retry) {
    std::weak_ptr<QBNewsViewController> weak = sharedSelf<QBNewsViewController>();
    // Replaces any earlier retry block. The block holds the controller weakly, so it does nothing
    // once the screen is gone.
    m_requestFailedView->setRefreshButtonBlock([weak, retry = std::move(retry)] {
        if (auto self = weak.lock()) retry(*self);
    });
    showRequestFailedView();
}

void QBNewsViewController::toast(const std::string& text) {
    // A 60-point toast centred vertically on the screen.
    auto alert = CustomAlertView::initWithFrame({0, (screenHeight() - 60) / 2, view()->frame().width(), 60}, text);
    view()->addSubview(alert);
    alert->show();
}

void QBNewsViewController::showAlertView1() {
    auto alert =
        CustomAlertView::initWithFrame({0, screenHeight() - tabHeight() - 40, screenWidth(), 61}, 1, kNoMoreText);
    view()->addSubview(alert);
    alert->show();
}
