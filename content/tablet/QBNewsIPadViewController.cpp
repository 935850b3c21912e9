/*
 * Drives the tablet home screen: a category strip on top and a horizontally paged scroll view with
 * one page per category. List pages have an article pane and a list table; the video page has a
 * grid with special-theme filtering. Keyword search, sharing and comments open over them. setUp
 * registers observers, viewDidLoad builds the fixed chrome and asks for categories, and
 * categoriesArrived then builds the pages, reveals the visible ones and requests each list's first
 * page. Page views live in m_indexAndTableViewMaps keyed by padKey; list contents live in per-kind
 * arrays or m_otherListMaps, chosen by listOf. Reply callbacks hold the screen weakly.
 */
#include "content/tablet/QBNewsIPadViewController.h"

#include "account/QBShareView.h"
#include "account/QBSinaWeiboManager.h"
#include "content/phone/ArticleFontSize.h"
#include "content/phone/ContentItemFields.h"
#include "content/tablet/IPadNewsCell.h"
#include "content/tablet/QBCommentViewController_iPad.h"
#include "content/tablet/QBCommentViewController_iPad_iOS6.h"
#include "content/tablet/QBVideoIPadCell.h"
#include "data/QBParser.h"
#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "media/QBIPadBizhiViewController.h"
#include "media/QBIPadVoteMainViewController.h"
#include "media/QBVideoPlayerViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/UrlRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetric.h"
#include "shell/AppDelegate.h"
#include "shell/CustomIPadTabView.h"
#include "shell/QBAdManager.h"
#include "widgets/BookShopController.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBWebViewWithImage.h"
#include "widgets/WaterflowCell.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace {

// Matched by exact name: the category with this name is kept out of both the strip titles and the
// pages.
constexpr const char* kPadHeadlineName = "头条";
// The page whose category has this exact name gets the video grid and theme strip instead of an
// article pane and list.
constexpr const char* kPadVideoName = "视频";

// Shared key form for m_indexAndTableViewMaps and m_otherListMaps. Any lookup that skips padKey
// misses its entry.
std::string padKey(const std::string& id) { return "id:" + id; }

// The carousel items before the list items.
QBContentList padAll(const QBParsedContent& parsed) {
    // A reply that already parses to a flat list is returned as it is.
    if (const auto* flat = std::get_if<QBContentList>(&parsed)) return *flat;
    QBItemLists lists = CategoryPagerScreen::itemListsOf(parsed);
    QBContentList all = lists.carousellist;
    all.insert(all.end(), lists.itemlist.begin(), lists.itemlist.end());
    return all;
}

std::vector<QBCategory> padCategories(const QBParsedContent& parsed) {
    // Any other parse gives no categories; categoriesArrived then still appends its two local
    // categories.
    if (const auto* list = std::get_if<QBCategoryList>(&parsed)) return *list;
    return {};
}

// Pixel modes whose launch picture is the first one.
bool padFirstPixelMode() {
    const auto& device = pf::Environment::current().device();
    const double w = device.screenWidth * device.scale;
    const double h = device.screenHeight * device.scale;
    // Physical pixels are points times scale. A 1024×768 screen at scale 1 matches, while the same
    // screen at scale 2 (2048×1536) does not; both orientations are listed. sendDescription also
    // uses this test to ask for narrower bodies.
    return (w == 320 && h == 480) || (w == 480 && h == 320) || (w == 1024 && h == 768) || (w == 768 && h == 1024);
}

std::shared_ptr<pf::Label> padLabel(const pf::Rect& frame, double size, pf::Color colour) {
    auto label = pf::Label::create(frame);
    label->setFont(pf::Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

std::shared_ptr<pf::ImageView> padPicture(const pf::Rect& frame, const std::string& name) {
    auto view = pf::ImageView::create(frame);
    view->setImage(pf::Image::named(name));
    return view;
}

} // namespace

QBNewsIPadViewController::~QBNewsIPadViewController() {
    // Stops the observers, outstanding description and search requests and cover timers, so none
    // of them calls into the screen after it is destroyed.
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    for (const auto& d : m_descriptions) d.request->cancel();
    for (const auto& r : m_searchRequests) r.request->cancel();
    for (const auto& timer : m_timers) timer->invalidate();
}

std::shared_ptr<QBNewsIPadViewController> QBNewsIPadViewController::initWithNibName(const std::string& nibName) {
    // setUp runs once here, after construction, because it needs sharedSelf to register the
    // observers.
    auto screen = pf::ViewController::fromLayout<QBNewsIPadViewController>(nibName);
    screen->setUp();
    return screen;
}

void QBNewsIPadViewController::setUp() {
    auto self = sharedSelf<QBNewsIPadViewController>();
    std::weak_ptr<QBNewsIPadViewController> weak = self;
    auto& center = pf::NotificationCenter::defaultCenter();
    // Each handler re-locks the weak pointer, so a notification after the screen is gone does
    // nothing.
    auto observe = [&](const char* name, std::function<void(QBNewsIPadViewController&, const pf::Notification&)> f) {
        center.addObserver(self, name, [weak, f](const pf::Notification& n) {
            if (auto s = weak.lock()) f(*s, n);
        });
    };
    observe("comment_count_did_changed", [](auto& s, const auto& n) { s.commentCountDidChanged(n); });
    observe("UIMoviePlayerControllerWillExitFullscreenNotification",
            [](auto& s, const auto& n) { s.movieWillExitFullScreen(n); });
    observe("UIMoviePlayerControllerDidEnterFullscreenNotification",
            [](auto& s, const auto& n) { s.movieDidEnterFullScreen(n); });
    observe("sinaweiboDidLoginFailedNotification",
            [](auto& s, const auto&) { s.sinaweiboDidLoginFailedNotification(); });
    observe("sinaweiboReceivedUserNameFailedNotification",
            [](auto& s, const auto&) { s.sinaweiboReceivedUserNameFailedNotification(); });
    observe("sinaweiboReceivedUserNameSuccessNotification",
            [](auto& s, const auto& n) { s.sinaweiboReceivedUserNameSuccessNotification(n); });
    observe("sinaweiboShareFailedNotification", [](auto& s, const auto&) { s.sinaweiboShareFailedNotification(); });
    observe("sinaweiboShareSuccessNotification", [](auto& s, const auto&) { s.sinaweiboShareSuccessNotification(); });
}

// MARK: The frame

void QBNewsIPadViewController::viewDidLoad() {
    // A fixed landscape size; every page and overlay frame below assumes 1024 by 768.
    view()->setFrame({0, 0, 1024, 768});
    view()->setBackgroundColor(QBUtil::colorWithRed(245, 245, 245));
    // The layout file's pager.
    m_contentScrollView = pf::ScrollView::create({0, 0, kPageWidth, kPageHeight});
    m_contentScrollView->setName("contentScrollView");
    loadSubView();
    // Categories are requested before any startup cover is added, so the request runs while the
    // cover shows.
    getCategory();
    // Below system version 8 no startup cover is shown.
    if (pf::Environment::current().device().systemVersionNumber() < 8.0) return;
    // At most one cover shows: a stored ad first, then a one-time launch picture, otherwise the
    // animation picture.
    if (QBAdManager::sharedAdManager()->hasLocalAdImageData()) {
        loadAd();
    } else if (WDUserManager::showLaunchImage()) {
        loadLastIndexLaunchImage();
        // Cleared right away so the launch picture appears only once.
        WDUserManager::setShowLaunchImageNo();
    } else {
        loadLastIndexAnimation();
    }
}

void QBNewsIPadViewController::viewWillAppear(bool) { logPage(); }

void QBNewsIPadViewController::jumpToMain() {
    // Runs when the cover delay ends and switches the app to tab index 1.
    if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(1);
}

void QBNewsIPadViewController::removeTempView(const std::shared_ptr<pf::View>& cover) { cover->removeFromSuperview(); }

namespace {
void padCover(QBNewsIPadViewController& screen, const std::shared_ptr<pf::View>& cover,
              std::vector<std::shared_ptr<pf::Timer>>& timers) {
    // Both timers use kCoverDelay, so the cover's removal and the jump to the main tab happen
    // together. Each timer captures the screen weakly.
    screen.view()->addSubview(cover);
    std::weak_ptr<QBNewsIPadViewController> weak = screen.sharedSelf<QBNewsIPadViewController>();
    auto& loop = pf::Environment::current().runLoop();
    // Keeping the timer handles lets the destructor invalidate them if the screen goes first.
    timers.push_back(loop.after(QBNewsIPadViewController::kCoverDelay, [weak, cover] {
        if (auto self = weak.lock()) self->removeTempView(cover);
    }));
    timers.push_back(loop.after(QBNewsIPadViewController::kCoverDelay, [weak] {
        if (auto self = weak.lock()) self->jumpToMain();
    }));
}
} // namespace

void QBNewsIPadViewController::loadAd() {
    auto cover = pf::ImageView::create({0, 0, 1024, 768});
    cover->setName(kAdCoverName);
    cover->setImage(QBAdManager::sharedAdManager()->getLocalAdImageData());
    cover->setBackgroundColor(pf::Color::black());
    cover->setContentMode(pf::ContentMode::ScaleFit);
    // Interaction is enabled so taps land on the cover instead of the page beneath it.
    cover->setUserInteractionEnabled(true);
    padCover(*this, cover, m_timers);
}

void QBNewsIPadViewController::loadLastIndexLaunchImage() {
    auto cover =
        padPicture({0, 0, 1024, 768}, padFirstPixelMode() ? "ipad_launch_3_ipad3.jpg" : "ipad_launch_3_ipad2.jpg");
    cover->setName(kLaunchCoverName);
    padCover(*this, cover, m_timers);
}

void QBNewsIPadViewController::loadLastIndexAnimation() {
    auto cover = pf::View::create({0, 0, 1024, 768});
    cover->setName(kAnimationCoverName);
    cover->setBackgroundColor(pf::Color::whiteColor());
    cover->addSubview(padPicture({330.5, 63, 363, 517}, "ipad_mivo_112.jpg"));
    padCover(*this, cover, m_timers);
}

void QBNewsIPadViewController::loadSubView() {
    auto root = view();
    auto self = sharedSelf<QBNewsIPadViewController>();
    // The tab view is added first; the top bar is then inserted at index 0, behind every other
    // subview.
    root->addSubview(CustomIPadTabView::initWithHighlightIndex(1));
    m_topBar = QBiPadTopBar::create();
    m_topBar->setDelegate(std::static_pointer_cast<QBiPadTopBarDelegate>(self));
    root->insertSubview(m_topBar, 0);

    // Both loading views start hidden; their show methods bring them to the front each time.
    m_loadingView = QBLoadingView::initWithTitleText("加载中...");
    m_loadingView->setName("loadingView");
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
    m_searchingView = QBLoadingView::initWithTitleText("搜索中...");
    m_searchingView->setName("searchingView");
    m_searchingView->setHidden(true);
    root->addSubview(m_searchingView);

    // Covers everything right of the 108-point tab column and below the 70-point bar. It starts
    // fully transparent, and showBlackTrancenceView fades it in.
    m_blackTranslucenceView = pf::View::create({108, 70, 916, 698});
    m_blackTranslucenceView->setBackgroundColor(pf::Color(0, 0, 0, 0.5));
    m_blackTranslucenceView->setAlpha(0);
    auto tap = pf::TapGestureRecognizer::create();
    // A tap on the dimmed area cancels the search.
    tap->addTarget(self, &QBNewsIPadViewController::tapInBlackView);
    m_blackTranslucenceView->addGestureRecognizer(tap);
    root->addSubview(m_blackTranslucenceView);

    const pf::Rect cover = m_blackTranslucenceView->frame();
    // Results start 76 points below the dim cover's top; searchViewDidFinishEditingWithKeyWord
    // later reframes them using kSearchGap.
    m_searchResultsView = WaterflowView::initWithFrame({cover.x(), cover.y() + 76, cover.width(), cover.height() - 76});
    m_searchResultsView->setBackgroundColor(pf::Color::whiteColor());
    m_searchResultsView->setDataSource(std::static_pointer_cast<WaterflowViewDataSource>(self));
    m_searchResultsView->setDelegate(std::static_pointer_cast<WaterflowViewDelegate>(self));
    m_searchResultsView->setName("searchResultsView");
    root->insertSubview(m_searchResultsView, 0); // behind everything while no search shows
}

const std::shared_ptr<QBRequesFailedView>& QBNewsIPadViewController::requestFailedView() {
    // Made on first use and reused after that, so every caller gets the same view.
    if (m_requestFailedView) return m_requestFailedView;
    m_requestFailedView = QBRequesFailedView::initWithFrame({108, 70, 916, 698}, true);
    m_requestFailedView->setBackgroundColor(QBUtil::colorWithRed(245, 245, 245));
    m_requestFailedView->setHidden(true);
    // Inserted at the back, so it stays hidden behind the content until showRequestFailedView
    // brings it forward.
    view()->insertSubview(m_requestFailedView, 0);
    return m_requestFailedView;
}

void QBNewsIPadViewController::getCategory() {
    showLoadingView();
    // Purpose::Categories makes a failure in networkError show the full-screen retry, whose button
    // calls getCategory again.
    send(QBServer::url(QBServer::contentURL("api"), {{"method", "category"}}), kCategoryTag, "", Purpose::Categories);
}

void QBNewsIPadViewController::loadNavigateBarWithCategoryArray(const std::vector<QBCategory>& categories) {
    std::vector<std::string> titles;
    for (const auto& c : categories) {
        // Strip positions must match m_categorysArray indices, which categoryButtonDidClickAtIndex
        // and scrollToPage rely on. categoriesArrived has already removed the headline entry, so
        // this filter keeps the two in step.
        if (c.categoryName != kPadHeadlineName) titles.push_back(c.categoryName);
    }
    m_topBar->showCategoryWithTitlesArray(titles);
}

void QBNewsIPadViewController::loadContentScrollViewWithCategoryArray(const std::vector<QBCategory>& categories) {
    const pf::Rect f = m_contentScrollView->frame();
    // x 108 places pages right of the tab column. The content is one page width per category, so a
    // page width w and 8 categories give 8w.
    m_contentScrollView->setFrame({108, 70, f.width(), f.height()});
    m_contentScrollView->setContentSize({f.width() * static_cast<double>(categories.size()), f.height()});
    // The screen is the delegate, so scrolling drives revealShownPages and the paging callbacks.
    m_contentScrollView->setDelegate(
        std::static_pointer_cast<pf::TableViewDelegate>(sharedSelf<QBNewsIPadViewController>()));
    m_contentScrollView->setPagingEnabled(true);
    m_contentScrollView->setBounces(false);
    view()->addSubview(m_contentScrollView);
}

void QBNewsIPadViewController::loadSubViewWithCategoryArray(const std::vector<QBCategory>& categories) {
    const double w = m_contentScrollView->frame().width();
    const double h = m_contentScrollView->frame().height();
    auto self = sharedSelf<QBNewsIPadViewController>();
    const size_t n = categories.size();
    // One flag per category, all false, so revealPage builds or fills each page the first time it
    // comes into view.
    m_pagesSeen.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
        const QBCategory& category = categories[i];
        if (n >= 2 && i >= n - 2) continue; // the hosted screens come when first shown
        PageState state;
        state.category = category;
        auto pageView = pf::View::create({static_cast<double>(i) * w, 0, w, h});
        // Besides its PageState, the video page's views are also held in m_movieSegment,
        // m_flowView and m_headerView, which the theme code uses directly.
        if (category.categoryName == kPadVideoName) {
            pageView->setName("videoPage");
            // Starts without titles; firstPageArrived sets them once a video reply lists special
            // themes.
            m_movieSegment = QBMovieSegmentView::initWithTitleArray({});
            m_movieSegment->setName("movieSegment");
            m_movieSegment->setDeleagte(std::static_pointer_cast<QBMovieSegmentViewDelegate>(self));
            pageView->addSubview(m_movieSegment);
            loadSpInfoViewForSupView(pageView);
            m_flowView = WaterflowView::initWithFrame({20, 64, 876, h - 64});
            m_flowView->setBackgroundColor(pf::Color::whiteColor());
            m_flowView->setDataSource(std::static_pointer_cast<WaterflowViewDataSource>(self));
            m_flowView->setDelegate(std::static_pointer_cast<WaterflowViewDelegate>(self));
            pageView->addSubview(m_flowView);
            const double gh = m_flowView->frame().height();
            // The pull-to-refresh header sits at minus its own height, just above the grid's top,
            // so only a downward drag shows it.
            m_headerView =
                NIVRefreshTableHeaderView::initWithFrame({0, -gh, m_flowView->frame().width(), gh}, nullptr, nullptr);
            m_headerView->setBackgroundColor(m_flowView->backgroundColor());
            m_headerView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
            m_flowView->addSubview(m_headerView);
            m_headerView->refreshLastUpdatedDate();
            state.flowView = m_flowView;
            state.headerView = m_headerView;
        } else {
            buildListPage(state, pageView);
        }
        m_contentScrollView->addSubview(pageView);
        // Stored under padKey(categoryID), the same form that page and pageFor look up.
        m_indexAndTableViewMaps[padKey(category.categoryID)] = std::move(state);
    }
}

void QBNewsIPadViewController::revealShownPages() {
    // Nothing to do before categoriesArrived has built the pages.
    if (!m_contentScrollView || m_pagesSeen.empty()) return;
    const double w = m_contentScrollView->frame().width();
    if (w <= 0) return;
    const double x = m_contentScrollView->contentOffset().x;
    const double last = static_cast<double>(m_pagesSeen.size() - 1);
    // Finds the first and last pages that overlap the visible window. With w 916 and offset 1374,
    // first = floor(1.5) = 1 and end = ceil(2290 / 916) - 1 = 2, so pages 1 and 2 are revealed.
    // Both ends are clamped to the page count.
    const auto first = static_cast<size_t>(std::clamp(std::floor(x / w), 0.0, last));
    const auto end = static_cast<size_t>(std::clamp(std::ceil((x + w) / w) - 1, 0.0, last));
    for (size_t i = first; i <= end; ++i) revealPage(i);
}

void QBNewsIPadViewController::revealPage(size_t index) {
    // Each page is revealed only once; later calls return at once.
    if (index >= m_pagesSeen.size() || m_pagesSeen[index]) return;
    m_pagesSeen[index] = true;
    const size_t n = m_pagesSeen.size();
    // The last two pages host whole child screens made on first reveal:
    // QBIPadVoteMainViewController second to last, QBIPadBizhiViewController last.
    if (n >= 2 && index >= n - 2) {
        const double w = m_contentScrollView->frame().width();
        const pf::Rect frame{static_cast<double>(index) * w, 0, w, m_contentScrollView->frame().height()};
        auto self = sharedSelf<QBNewsIPadViewController>();
        std::shared_ptr<pf::ViewController> hosted;
        if (index == n - 2) {
            m_voteScreen = QBIPadVoteMainViewController::initWithNibName("QBIPadVoteMainViewController");
            m_voteScreen->setViewController(self);
            hosted = m_voteScreen;
        } else {
            m_wallpaperScreen = QBIPadBizhiViewController::initWithNibName("QBIPadBizhiViewController");
            m_wallpaperScreen->setViewController(self);
            hosted = m_wallpaperScreen;
        }
        hosted->view()->setFrame(frame);
        // Added as a child before its view is placed into the pager at its page slot.
        addChildViewController(hosted);
        m_contentScrollView->addSubview(hosted->view());
        return;
    }
    // The index is in range because m_pagesSeen was sized from the same category list.
    const std::string& id = m_categorysArray[index].categoryID;
    if (PageState* state = page(id)) {
        // shown gates the row and cell counts, which stay 0 until now; reloadPage then shows rows
        // that may have arrived earlier.
        state->shown = true;
        reloadPage(id);
        // Filled at once: the page is coming into sight.
        if (state->flowView) state->flowView->layoutIfNeeded();
        if (state->tableView) state->tableView->layoutIfNeeded();
    }
}

void QBNewsIPadViewController::buildListPage(PageState& state, const std::shared_ptr<pf::View>& pageView) {
    auto self = sharedSelf<QBNewsIPadViewController>();
    std::weak_ptr<QBNewsIPadViewController> weak = self;
    pageView->setBackgroundColor(pf::Color::whiteColor());
    const pf::Color grey = pf::Color::gray();
    // The article pane takes x 31 to 585 on the left; the list table fills 616 to 916 on the
    // right.
    state.titleLabel = padLabel({31, 19, 554, 23}, 21, pf::Color::black());
    state.sourceLabel = padLabel({33, 53, 300, 15}, 12, grey);
    // The date starts right after the 300-wide source label; fillPane moves it once the author
    // text is measured.
    state.dateLabel = padLabel({33 + 300 + 5, 54, 65, 12}, 12, grey);
    state.webView = pf::WebView::create({31, 73, 554, 575});
    state.webView->setBackgroundColor(pf::Color::whiteColor());
    state.webView->setDelegate(std::static_pointer_cast<pf::WebViewDelegate>(self));
    for (const auto& v : {state.titleLabel, state.sourceLabel, state.dateLabel}) pageView->addSubview(v);
    pageView->addSubview(state.webView);
    pageView->addSubview(padPicture({31, 73 + 575 - 2, 554, 4}, "ipad_webview_bottom_line"));

    // Font buttons sit at y 650 and their icons at 664, just below the web view's bottom line at
    // 73 + 575 - 2 = 646.
    const double barBottom = 70;
    auto fontButton = [&](double iconX, double buttonX, const char* picture, const char* label, bool big) {
        pageView->addSubview(padPicture({iconX, barBottom + 594, 25, 19}, picture));
        auto button = pf::Button::create(pf::ButtonType::Custom, {buttonX, barBottom + 580, 40, 50});
        button->setBackgroundColor(pf::Color::clear());
        button->setAccessibilityLabel(label);
        // The target is the weak screen, and each tap re-locks it, so a freed screen ignores the
        // tap.
        button->addTarget(
            weak,
            [weak, big](pf::Control&) {
                auto s = weak.lock();
                if (!s) return;
                if (big) s->changeFontBig();
                else s->changeFontSmall();
            },
            pf::ControlEvent::TouchUpInside);
        pageView->addSubview(button);
        return button;
    };
    state.changeFontBigButton = fontButton(34, 25, "ipad_font_big", "changeFontBig", true);
    state.changeFontSmallButton = fontButton(70, 65, "ipad_font_small", "changeFontSmall", false);

    const pf::ImagePtr commentPicture = pf::Image::named("ipad_webview_bottom_comment");
    // Without the picture, 30 by 26 is assumed. Either way the view is half the image size, so 30
    // by 26 gives a 15 by 13 icon.
    const pf::Size cs = commentPicture ? commentPicture->size() : pf::Size{30, 26};
    auto commentIcon = pf::ImageView::create({423, 668, cs.width / 2, cs.height / 2});
    commentIcon->setImage(commentPicture);
    pageView->addSubview(commentIcon);
    const pf::Rect ci = commentIcon->frame();
    auto commentWord = padLabel({ci.x() + ci.width() + 5, 667, 30, 15}, 15, pf::Color::lightGray());
    commentWord->setText("评论");
    pageView->addSubview(commentWord);
    state.commentCountLabel = padLabel({474, ci.y() - 1, 53, 15}, 14, QBUtil::colorWithRed(78, 156, 181));
    pageView->addSubview(state.commentCountLabel);
    // The touch area starts 5 points left of and above the icon and is 99 wide, so it also covers
    // the word and the count.
    state.commentButton = pf::Button::create(pf::ButtonType::Custom, {ci.x() - 5, ci.y() - 5, 99, 24});
    state.commentButton->setAccessibilityLabel("commentButton");
    state.commentButton->addTarget(
        weak,
        [weak](pf::Control& sender) {
            // Only buttons are forwarded; the page's stored commentAction decides what the tap
            // does.
            auto* button = dynamic_cast<pf::Button*>(&sender);
            if (auto s = weak.lock(); s && button) s->paneButtonTapped(*button, false);
        },
        pf::ControlEvent::TouchUpInside);
    pageView->addSubview(state.commentButton);

    const pf::ImagePtr sharePicture = pf::Image::named("ipad_webview_bottom_share");
    const pf::Size ss = sharePicture ? sharePicture->size() : pf::Size{30, 26};
    auto shareIcon = pf::ImageView::create({531, ci.y(), ss.width / 2, ss.height / 2});
    shareIcon->setImage(sharePicture);
    pageView->addSubview(shareIcon);
    const pf::Rect si = shareIcon->frame();
    auto shareWord = padLabel({si.x() + si.width() + 5, ci.y(), 30, 15}, 15, pf::Color::lightGray());
    shareWord->setText("分享");
    pageView->addSubview(shareWord);
    // A 52 by 33 touch area around the share icon and word, 10 points above the icon.
    state.transmitButton = pf::Button::create(pf::ButtonType::Custom, {521, ci.y() - 10, 52, 33});
    state.transmitButton->setBackgroundColor(pf::Color::clear());
    state.transmitButton->setAccessibilityLabel("transmitButton");
    state.transmitButton->addTarget(
        weak,
        [weak](pf::Control& sender) {
            auto* button = dynamic_cast<pf::Button*>(&sender);
            if (auto s = weak.lock(); s && button) s->paneButtonTapped(*button, true);
        },
        pf::ControlEvent::TouchUpInside);
    pageView->addSubview(state.transmitButton);

    // The right-hand list column. Its refresh header sits at minus its height, above row 0, like
    // the video grid's.
    state.tableView = pf::TableView::create({616, 0, 300, 698}, pf::TableViewStyle::Plain);
    state.tableView->setBackgroundColor(QBUtil::colorWithRed(235, 230, 229));
    state.tableView->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    state.tableView->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    state.tableView->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    pageView->addSubview(state.tableView);
    const double lh = state.tableView->frame().height();
    state.headerView = NIVRefreshTableHeaderView::initWithFrame({0, -lh, 300, lh}, nullptr, nullptr);
    state.headerView->setBackgroundColor(state.tableView->backgroundColor());
    state.headerView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    state.tableView->addSubview(state.headerView);
    state.headerView->refreshLastUpdatedDate();
}

// MARK: Switching

void QBNewsIPadViewController::categoryButtonDidClickAtIndex(int index, const std::string&) {
    // Tapping index 1 while it is already selected leaves any chosen theme and returns the video
    // grid to its default.
    if (index == 1 && m_currentSelectedIndex == 1) vidoModelBackDefault();
    m_currentSelectedIndex = index;
    // While search shows, a strip tap re-runs the search in the new category from page 1 and jumps
    // without animation.
    if (m_isShowingSearchView) {
        showSearchingView();
        m_searchPage = 1;
        // An out-of-range index skips the search but still scrolls.
        if (index >= 0 && static_cast<size_t>(index) < m_categorysArray.size())
            getSearchResultWithCategoryID(categoryNumber(m_categorysArray[static_cast<size_t>(index)].categoryID));
        scrollToPage(index, false);
    } else {
        // The stored font size is applied to the target page's article before it slides in.
        applyFontRule(index);
        scrollToPage(index, true);
    }
    logPage();
}

void QBNewsIPadViewController::scrollToPage(int index, bool animated) {
    if (!m_contentScrollView) return;
    // Page i starts at i times the page width, so index 3 with width 916 scrolls to x 2748.
    m_contentScrollView->setContentOffset({index * m_contentScrollView->frame().width(), 0}, animated);
}

int QBNewsIPadViewController::getIndexForShowingTableView() {
    const double w = m_contentScrollView ? m_contentScrollView->frame().width() : 0;
    // Truncation counts a half-scrolled offset as the left page: x 1374 with width 916 gives 1.
    // This also sets m_currentSelectedIndex.
    m_currentSelectedIndex = w > 0 ? static_cast<int>(std::trunc(m_contentScrollView->contentOffset().x / w)) : 0;
    return m_currentSelectedIndex;
}

void QBNewsIPadViewController::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    if (&scrollView != m_contentScrollView.get()) return;
    const int index = getIndexForShowingTableView();
    applyFontRule(index);
    m_topBar->changeCurrentSelectedIndex(index);
    logPage();
}

void QBNewsIPadViewController::applyFontRule(int index) {
    // Reloads the stored size first, so a size changed on another page is picked up.
    m_fontSize = ArticleFontSize::stored(m_fontSize);
    if (index < 0 || static_cast<size_t>(index) >= m_categorysArray.size()) return;
    PageState* state = page(m_categorysArray[static_cast<size_t>(index)].categoryID);
    if (state && state->webView) ArticleFontSize::apply(*state->webView, m_fontSize);
}

void QBNewsIPadViewController::logPage() {
    static constexpr const char* kKeys[][2] = {
        {"lumo_iphone_main_news_in", "lumo_iphone_main_news_out"},
        {"lumo_iphone_main_video_in", "lumo_iphone_main_video_out"},
        {"lumo_iphone_main_poem_in", "lumo_iphone_main_poem_out"},
        {"lumo_iphone_main_other_in", "lumo_iphone_main_other_out"},
    };
    // Pages 0 to 2 have their own keys; -1 and every index from 3 up share the last pair. Begin
    // and end are logged back to back.
    const int i = m_currentSelectedIndex >= 0 && m_currentSelectedIndex < 3 ? m_currentSelectedIndex : 3;
    pf::Analytics::shared().beginLogPageView(kKeys[i][0]);
    pf::Analytics::shared().endLogPageView(kKeys[i][1]);
}

void QBNewsIPadViewController::forwardToViewWithCategoryID(int categoryID, const std::optional<QBContentItem>& item,
                                                           const pf::ImagePtr& shareImage) {
    if (m_categorysArray.empty()) return;
    const int n = static_cast<int>(m_categorysArray.size());
    // With last false it gives the first matching position, with last true the last one, and -1
    // when no category has that number.
    auto indexOf = [&](int id, bool last) {
        int found = -1;
        for (int i = 0; i < n; ++i) {
            if (categoryNumber(m_categorysArray[static_cast<size_t>(i)].categoryID) != id) continue;
            found = i;
            if (!last) break;
        }
        return found;
    };
    auto select = [&](int index) {
        m_currentSelectedIndex = index;
        m_topBar->changeCurrentSelectedIndex(index);
    };
    // -1 selects and shows the last page whose category number is 2, without opening any item.
    if (categoryID == -1) {
        const int index = indexOf(2, true);
        if (index < 0) return;
        select(index);
        scrollToPage(index, false);
        return;
    }
    // Looks up the first page with the requested category number.
    const int index = indexOf(categoryID, false);
    // A category with no page: only an item of another kind can still be shown, below.
    if (index >= 0) select(index);
    if (!item) {
        if (index >= 0) scrollToPage(index, false);
        return;
    }
    // News and poems open only on their own page; without it nothing happens.
    if (std::holds_alternative<std::shared_ptr<QBNews>>(*item)) {
        if (index < 0) return;
        scrollToPage(index, false);
        getNewsDescriptionWithNews(*item);
        return;
    }
    if (std::holds_alternative<std::shared_ptr<QBPoem>>(*item)) {
        if (index < 0) return;
        scrollToPage(index, false);
        getPoemDescriptionWithPoem(*item);
        return;
    }
    const auto* other = std::get_if<std::shared_ptr<QBItem>>(&*item);
    const int itemCategory = other && *other ? (*other)->categoryID : 0;
    // An item whose own category has a page is opened with the requested categoryID, and the strip
    // scrolls there if that id has a page too.
    if (indexOf(itemCategory, false) >= 0) {
        getOtherDescriptionWithCategoryID(categoryID, ContentItemFields::itemID(*item));
        if (index >= 0) scrollToPage(index, false);
        return;
    }
    // Otherwise the strip moves to category 1 and getOtherDescriptionWithItem opens the item. If
    // its category has no page, it lands in the news page with NoSuchItem actions.
    const int news = indexOf(1, false);
    if (news >= 0) select(news);
    getOtherDescriptionWithItem(*item);
    // Set after the call so the NoSuchItem share button uses this picture instead of the default
    // thumbnail.
    m_toShareImage = shareImage;
}

void QBNewsIPadViewController::showRequestFailedView() {
    requestFailedView()->setHidden(false);
    // Brought to the front each time, since views may have been added above it since.
    view()->bringSubviewToFront(m_requestFailedView.get());
}

void QBNewsIPadViewController::hideRequestFailedView() {
    if (!m_requestFailedView) return;
    m_requestFailedView->setHidden(true);
    view()->sendSubviewToBack(m_requestFailedView.get());
}

void QBNewsIPadViewController::showLoadingView() {
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
}

void QBNewsIPadViewController::hideLoadingView() { m_loadingView->setHidden(true); }

// MARK: Pages and lists

const QBNewsIPadViewController::PageState* QBNewsIPadViewController::pageFor(const std::string& categoryID) const {
    // Every page lookup goes through padKey; a missing category gives null.
    auto found = m_indexAndTableViewMaps.find(padKey(categoryID));
    return found == m_indexAndTableViewMaps.end() ? nullptr : &found->second;
}

QBNewsIPadViewController::PageState* QBNewsIPadViewController::page(const std::string& categoryID) {
    auto found = m_indexAndTableViewMaps.find(padKey(categoryID));
    return found == m_indexAndTableViewMaps.end() ? nullptr : &found->second;
}

std::string QBNewsIPadViewController::shownCategoryID() const {
    // A -1 or out-of-range selection gives an empty id, which matches no page.
    if (m_currentSelectedIndex < 0 || static_cast<size_t>(m_currentSelectedIndex) >= m_categorysArray.size()) return {};
    return m_categorysArray[static_cast<size_t>(m_currentSelectedIndex)].categoryID;
}

QBNewsIPadViewController::PageState* QBNewsIPadViewController::shownPage() { return page(shownCategoryID()); }

// A linear scan by table identity. The video page has no table, so it never matches.
const QBNewsIPadViewController::PageState* QBNewsIPadViewController::pageShowing(const pf::TableView& table) const {
    for (const auto& [key, state] : m_indexAndTableViewMaps) {
        if (state.tableView.get() == &table) return &state;
    }
    return nullptr;
}

const QBContentList* QBNewsIPadViewController::otherList(const std::string& categoryID) const {
    auto found = m_otherListMaps.find(padKey(categoryID));
    return found == m_otherListMaps.end() ? nullptr : &found->second;
}

const QBContentList* QBNewsIPadViewController::listOf(const std::string& categoryID) const {
    // Numbers 1 to 3 have fixed arrays. Every other number reads m_otherListMaps, which gives null
    // when the category was never requested.
    switch (categoryNumber(categoryID)) {
    case 1: return &m_newsListArray;
    case 2: return &m_videoListArray;
    case 3: return &m_poemListArray;
    default: return otherList(categoryID);
    }
}

// MARK: Rows

int QBNewsIPadViewController::tableViewNumberOfRowsInSection(pf::TableView& tableView, int) {
    const PageState* state = pageShowing(tableView);
    // Rows stay at 0 until the page is revealed, so off-screen tables load nothing.
    const QBContentList* list = state && state->shown ? listOf(state->category.categoryID) : nullptr;
    return list ? static_cast<int>(list->size()) : 0;
}

std::shared_ptr<pf::TableViewCell>
QBNewsIPadViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    const PageState* state = pageShowing(tableView);
    const QBContentList* list = state ? listOf(state->category.categoryID) : nullptr;
    // An empty fallback cell for unknown tables or negative rows.
    if (!list || indexPath.row < 0) return pf::TableViewCell::create();
    return rowCell(tableView, state->category.categoryID, *list, static_cast<size_t>(indexPath.row));
}

std::shared_ptr<pf::TableViewCell> QBNewsIPadViewController::rowCell(pf::TableView& tableView,
                                                                     const std::string& categoryID,
                                                                     const QBContentList& list, size_t row) {
    if (row >= list.size()) return pf::TableViewCell::create();
    const QBContentItem item = list[row];
    const int kind = categoryNumber(categoryID);
    // One reuse identifier per kind, because each cell's tap handler captures its kind; reuse
    // across kinds would open the wrong description.
    const std::string identifier = kind == 1 ? "news" : kind == 3 ? "poem" : "item";
    // A reused row is filled again from its own item.
    auto cell = std::dynamic_pointer_cast<IPadNewsCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = IPadNewsCell::create(identifier);
        std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
        // The handler is attached only when the cell is made. The click methods read the item id
        // from the front button's tag.
        cell->frontButton()->addTarget(
            weak,
            [weak, kind](pf::Control& sender) {
                auto self = weak.lock();
                auto* button = dynamic_cast<pf::Button*>(&sender);
                if (!self || !button) return;
                if (kind == 1) self->cellNewsButtonClick(*button);
                else if (kind == 3) self->cellPoemButtonClick(*button);
                else self->cellItemButtonClick(*button);
            },
            pf::ControlEvent::TouchUpInside);
    }
    cell->fillWithItem(item, kind == 1);
    return cell;
}

double QBNewsIPadViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return IPadNewsCell::kRowHeight;
}

// The sender's tag is the item's id.
void QBNewsIPadViewController::cellNewsButtonClick(pf::Button& sender) { getNewsDescriptionWithNewsID(sender.tag()); }
void QBNewsIPadViewController::cellPoemButtonClick(pf::Button& sender) { getPoemDescriptionWithPoemID(sender.tag()); }
void QBNewsIPadViewController::cellItemButtonClick(pf::Button& sender) {
    // -1 stands for the category of the page shown now.
    getOtherDescriptionWithCategoryID(-1, sender.tag());
}

// MARK: Scrolling, refresh and further pages

void QBNewsIPadViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    // Scrolling the pager reveals pages as they come into view.
    if (&scrollView == m_contentScrollView.get()) revealShownPages();
    CategoryPagerScreen::scrollViewDidScroll(scrollView);
}

void QBNewsIPadViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) {
    // Only the search results view is handled here; every other scroll view gets the base
    // behaviour.
    if (&scrollView != m_searchResultsView.get()) {
        CategoryPagerScreen::scrollViewDidEndDragging(scrollView, willDecelerate);
        return;
    }
    // m_isLoading blocks a second page request while one is outstanding.
    if (m_isLoading || !draggedPastEnd(scrollView)) return;
    m_isLoading = true;
    // The page number is raised before the request; requestLoadMoreSearchResultsDidFailed lowers
    // it again on failure.
    m_searchPage += 1;
    getMoreSearchResultWithCategoryID(categoryNumber(shownCategoryID()));
}

void QBNewsIPadViewController::refreshPage(const ListPage& page) {
    const std::string id = page.category.categoryID;
    // With a special theme chosen, the video page refreshes that theme's list from page 1 instead
    // of the category's first page.
    if (categoryNumber(id) == 2 && m_index != -1) {
        m_isMore = false;
        getSpecialVidoListWithIndex(m_index);
        return;
    }
    sendFirstPage(id, Purpose::Refresh);
}

void QBNewsIPadViewController::loadFurtherPage(const ListPage& page) {
    switch (categoryNumber(page.category.categoryID)) {
    case 1: getMoreNewsListWithPage(page.page); break;
    case 2:
        // A chosen theme loads its own next page; m_isMore tells getSpecialVidoListWithIndex to
        // advance the theme's counter.
        if (m_index != -1) {
            m_isMore = true;
            getSpecialVidoListWithIndex(m_index);
        } else {
            getMoreVideoListWithPage(page.page);
        }
        break;
    case 3: getMorePoemListWithPage(page.page); break;
    default: getMoreOtherListWithCategory(page.category, page.page); break;
    }
}

// MARK: Requests

void QBNewsIPadViewController::sendContents(const std::string& categoryID, int pageNo, int tag, Purpose purpose) {
    showLoadingView();
    // The shared reply path receives the tag, the category id and the purpose, which networkError
    // reads back on failure.
    send(QBServer::url(
             QBServer::contentURL("api"),
             {{"method", "contents"}, {"pagesize", kPageSize}, {"pageno", pageNo}, {"categoryid", categoryID}}),
         tag, categoryID, purpose);
}

void QBNewsIPadViewController::sendFirstPage(const std::string& categoryID, Purpose purpose) {
    const int number = categoryNumber(categoryID);
    // Creates an empty list for other categories before the first request, so listOf finds a list
    // and networkError sees it as empty.
    if (number != 1 && number != 2 && number != 3) m_otherListMaps.try_emplace(padKey(categoryID));
    // For first pages, the category number itself is the tag.
    sendContents(categoryID, 1, number, purpose);
}

void QBNewsIPadViewController::sendMorePage(const std::string& categoryID, int pageNo) {
    const int number = categoryNumber(categoryID);
    // More-page loads use fixed tags for the three built-in kinds and the category number for the
    // rest.
    const int tag = number == 1 ? kMoreNewsTag : number == 2 ? kMoreVideoTag : number == 3 ? kMorePoemTag : number;
    sendContents(categoryID, pageNo, tag, Purpose::MorePage);
}

void QBNewsIPadViewController::getNewsList() { sendFirstPage(idOf(kNewsID), Purpose::FirstPage); }
void QBNewsIPadViewController::getVideosList() { sendFirstPage(idOf(kVideoID), Purpose::FirstPage); }
void QBNewsIPadViewController::getPoemsList() { sendFirstPage(idOf(kPoemID), Purpose::FirstPage); }
void QBNewsIPadViewController::getOtherListWithCategory(const QBCategory& category) {
    sendFirstPage(category.categoryID, Purpose::FirstPage);
}
void QBNewsIPadViewController::getMoreNewsListWithPage(int page) { sendMorePage(idOf(kNewsID), page); }
void QBNewsIPadViewController::getMoreVideoListWithPage(int page) { sendMorePage(idOf(kVideoID), page); }
void QBNewsIPadViewController::getMorePoemListWithPage(int page) { sendMorePage(idOf(kPoemID), page); }
void QBNewsIPadViewController::getMoreOtherListWithCategory(const QBCategory& category, int page) {
    sendMorePage(category.categoryID, page);
}

void QBNewsIPadViewController::categoriesArrived(const pf::Value& reply) {
    if (!m_categorysArray.empty()) return; // the pages are built once
    std::vector<QBCategory> categories = padCategories(QBParser::parseDataWithContent(reply));
    // Removes only the first category with the headline name.
    for (auto it = categories.begin(); it != categories.end(); ++it) {
        if (it->categoryName == kPadHeadlineName) {
            categories.erase(it);
            break;
        }
    }
    // Two local categories go last, which is why revealPage hosts child screens on the last two
    // pages.
    categories.push_back({idOf(kVoteID), kVoteName});
    categories.push_back({idOf(kPaperID), kPaperName});
    m_categorysArray = std::move(categories);
    loadNavigateBarWithCategoryArray(m_categorysArray);
    loadContentScrollViewWithCategoryArray(m_categorysArray);
    // This order matters: the pager must be framed before the pages read its size, and
    // revealShownPages needs m_pagesSeen, which loadSubViewWithCategoryArray sizes.
    loadSubViewWithCategoryArray(m_categorysArray);
    revealShownPages();
    loadSearchView();
    getNewsList();
    getVideosList();
    getPoemsList();
    const std::vector<QBCategory> all = m_categorysArray;
    for (const auto& category : all) {
        const int number = categoryNumber(category.categoryID);
        // Categories 1, 2 and 3 were just requested, and 4, 5 and 6 are skipped. Every other
        // number gets its own first page.
        if (number < 1 || number > 6 || number == 4) getOtherListWithCategory(category);
    }
}

void QBNewsIPadViewController::firstPageArrived(const std::string& categoryID, const pf::Value& reply) {
    const QBParsedContent parsed = QBParser::parseDataWithContent(reply);
    const int number = categoryNumber(categoryID);
    const QBContentList items = padAll(parsed);
    // A first page or refresh replaces the whole list, including any pages appended before.
    if (number == 1) m_newsListArray = items;
    else if (number == 2) m_videoListArray = items;
    else if (number == 3) m_poemListArray = items;
    else m_otherListMaps[padKey(categoryID)] = items;
    // Special themes are read only from the first video reply that has any. Later replies leave
    // them as they are, so indices into m_spVidoList and m_spPageArray stay stable.
    if (number == 2 && (!m_specialThemes.is_array() || m_specialThemes.empty())) {
        const auto themes = itemListsOf(parsed).specialthemelist;
        if (themes && themes->is_array() && !themes->empty()) {
            m_specialThemes = *themes;
            std::vector<std::string> titles;
            for (const auto& theme : m_specialThemes) {
                titles.push_back(pf::textAt(theme, "sptitle"));
                // Each theme gets an empty list and a page counter of 1, in theme order.
                m_spVidoList.emplace_back();
                m_spPageArray.push_back(1);
            }
            if (m_movieSegment) m_movieSegment->setTitleArray(titles);
        }
    }
    // Redraws the page's list, then ends its refresh header and the refreshing flag.
    reloadPage(categoryID);
    finishHeader(categoryID);
    m_isRefreshing = false;
    if (items.empty()) return; // nothing to open
    const int id = ContentItemFields::itemID(items.front());
    // The first item opens in the pane; video lists open nothing.
    if (number == 1) getNewsDescriptionWithNewsID(id);
    else if (number == 3) getPoemDescriptionWithPoemID(id);
    else if (number != 2) getOtherDescriptionWithCategoryID(number, id);
}

void QBNewsIPadViewController::morePageArrived(const std::string& categoryID, const pf::Value& reply) {
    const QBParsedContent parsed = QBParser::parseDataWithContent(reply);
    const int number = categoryNumber(categoryID);
    m_isLoading = false;
    // For numbers 1 and 2 only the item list is appended, leaving carousel items out; other kinds
    // take everything padAll returns.
    const QBContentList more = number == 1 || number == 2 ? itemListsOf(parsed).itemlist : padAll(parsed);
    if (more.empty()) {
        // An empty page only shows a toast; the lists stay as they were.
        toast(kNoMoreText);
        return;
    }
    QBContentList& to = number == 1   ? m_newsListArray
                        : number == 2 ? m_videoListArray
                        : number == 3 ? m_poemListArray
                                      : m_otherListMaps[padKey(categoryID)];
    to.insert(to.end(), more.begin(), more.end());
    reloadPage(categoryID);
}

void QBNewsIPadViewController::networkError(const Outstanding& what) {
    const std::string id = what.categoryID;
    const QBContentList* list = listOf(id);
    const bool empty = !list || list->empty();
    // The full-screen retry shows for a failed category request, and for a failed first page or
    // refresh when the list has nothing to show. Otherwise only a toast appears, since rows are
    // already visible.
    if (what.purpose == Purpose::Categories || (what.purpose != Purpose::MorePage && empty)) {
        std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
        const bool categories = what.purpose == Purpose::Categories;
        // The retry captures the category id and whether the categories request failed, not the
        // failed request itself.
        requestFailedView()->setRefreshButtonBlock([weak, id, categories] {
            auto self = weak.lock();
            if (!self) return;
            if (categories) self->getCategory();
            else self->sendFirstPage(id, Purpose::FirstPage);
        });
        if (what.purpose == Purpose::Refresh) {
            finishHeader(id);
            m_isRefreshing = false;
        }
        showRequestFailedView();
        hideLoadingView();
        toast(kNetworkErrorText);
        return;
    }
    hideLoadingView();
    toast(kNetworkErrorText);
    if (what.purpose == Purpose::MorePage) {
        // A failed more-page load steps the page counter back, so the next drag asks for the same
        // page.
        stepPageBack(id);
        m_isLoading = false;
    } else {
        finishHeader(id);
        if (what.purpose == Purpose::Refresh) m_isRefreshing = false;
    }
}

void QBNewsIPadViewController::toast(const std::string& text) {
    // A full-width, 60-point toast placed at kToastTop.
    auto alert = CustomAlertView::initWithFrame({0, kToastTop, view()->frame().width(), 60}, text);
    view()->addSubview(alert);
    alert->show();
}

// MARK: The article pane

namespace {

struct PadArticle {
    int id = 0;
    std::string title, author, date, commentCount;
};

PadArticle padArticle(const QBContentItem& item) {
    PadArticle a;
    a.id = ContentItemFields::itemID(item);
    a.title = ContentItemFields::title(item);
    a.date = ContentItemFields::date(item);
    a.commentCount = ContentItemFields::commentCount(item);
    // An item holds one alternative, so at most one of these three author lines applies.
    if (const auto* n = std::get_if<std::shared_ptr<QBNews>>(&item); n && *n) a.author = (*n)->newsAuthor;
    if (const auto* p = std::get_if<std::shared_ptr<QBPoem>>(&item); p && *p) a.author = (*p)->poemAuthors;
    if (const auto* i = std::get_if<std::shared_ptr<QBItem>>(&item); i && *i) a.author = (*i)->itemAuthor;
    return a;
}

// The first (or last) entry of a list with that id.
std::optional<QBContentItem> padFind(const QBContentList* list, int id, bool last, size_t* index = nullptr) {
    std::optional<QBContentItem> found;
    if (!list) return found;
    for (size_t i = 0; i < list->size(); ++i) {
        if (ContentItemFields::itemID((*list)[i]) != id) continue;
        found = (*list)[i];
        // With last true the index follows the last match, not the first.
        if (index) *index = i;
        if (!last) break;
    }
    return found;
}

int padItemCategory(const QBContentItem& item) {
    const auto* other = std::get_if<std::shared_ptr<QBItem>>(&item);
    // Only QBItem carries a category; news, poems, videos and null pointers give 0.
    return other && *other ? (*other)->categoryID : 0;
}

} // namespace

QBNewsIPadViewController::PageState* QBNewsIPadViewController::fillPane(const std::string& categoryID,
                                                                        const std::optional<QBContentItem>& item,
                                                                        int tag, PaneAction action) {
    PageState* state = page(categoryID);
    // Pages without a pane, such as the video grid, hosted screens or unknown ids, are skipped and
    // null is returned.
    if (!state || !state->titleLabel) return nullptr;
    // No item clears the pane to empty texts and id 0.
    const PadArticle a = item ? padArticle(*item) : PadArticle{};
    state->titleLabel->setText(a.title);
    state->sourceLabel->setText(a.author);
    const pf::Rect source = state->sourceLabel->frame();
    const pf::Size fitted = pf::TextMetric::size(a.author, state->sourceLabel->font());
    // The source label shrinks to the author's measured text, so the date can follow it.
    state->sourceLabel->setFrame({source.x(), source.y(), fitted.width, fitted.height});
    state->dateLabel->setText(a.date);
    const pf::Rect date = state->dateLabel->frame();
    // The date follows 5 points after the author: a source at x 33 with a 120-wide author puts it
    // at 158. With no author, the date takes the source's place.
    const double dateX = a.author.empty() ? source.x() : source.x() + fitted.width + 5;
    state->dateLabel->setFrame({dateX, date.y(), date.width(), date.height()});
    // Shown as "(n)"; an empty count shows "()".
    state->commentCountLabel->setText("(" + a.commentCount + ")");
    // For NoSuchItem the comment button keeps its old tag; noSuchItemCommentButtonClick never
    // reads it.
    if (action != PaneAction::NoSuchItem) state->commentButton->setTag(tag);
    state->transmitButton->setTag(tag);
    // Comment and share always take the same action here.
    setPaneAction(*state, action, action);
    return state;
}

void QBNewsIPadViewController::setPaneAction(PageState& state, PaneAction comment, PaneAction share) {
    state.commentAction = comment;
    state.shareAction = share;
}

void QBNewsIPadViewController::paneButtonTapped(pf::Button& sender, bool share) {
    for (auto& [key, state] : m_indexAndTableViewMaps) {
        // Finds the page that owns the tapped button; a button on no page does nothing.
        if (&sender != (share ? state.transmitButton.get() : state.commentButton.get())) continue;
        const PaneAction action = share ? state.shareAction : state.commentAction;
        if (share) {
            // None leaves sharing inactive until a pane has been filled.
            if (action == PaneAction::NoSuchItem) noSuchItemTransmitButtonClick(sender);
            else if (action != PaneAction::None) transmitButtonClick(sender);
            return;
        }
        switch (action) {
        case PaneAction::News: newCommentButtonClick(sender); break;
        case PaneAction::Poem: poemCommentButtonClick(sender); break;
        case PaneAction::Item: itemCommentButtonClick(sender); break;
        case PaneAction::NoSuchItem: noSuchItemCommentButtonClick(); break;
        case PaneAction::None: break;
        }
        return;
    }
}

void QBNewsIPadViewController::getNewsDescriptionWithNewsID(int newsID) {
    showLoadingView();
    // The pane fills from the list item at once, before the body arrives. An id missing from the
    // list leaves empty texts.
    fillPane(idOf(kNewsID), padFind(&m_newsListArray, newsID, false), newsID, PaneAction::News);
    sendDescription(newsID, newsID, Finish::News);
}

void QBNewsIPadViewController::getNewsDescriptionWithNews(const QBContentItem& news) {
    showLoadingView();
    // Kept so comments and sharing still work for a news item that is not in the list.
    m_toCommentNews = news;
    const int id = ContentItemFields::itemID(news);
    fillPane(idOf(kNewsID), news, id, PaneAction::News);
    sendDescription(id, id, Finish::News);
}

void QBNewsIPadViewController::getPoemDescriptionWithPoemID(int poemID) {
    showLoadingView();
    fillPane(idOf(kPoemID), padFind(&m_poemListArray, poemID, false), poemID, PaneAction::Poem);
    sendDescription(poemID, poemID, Finish::Poem);
}

void QBNewsIPadViewController::getPoemDescriptionWithPoem(const QBContentItem& poem) {
    showLoadingView();
    m_toCommentPoem = poem;
    const int id = ContentItemFields::itemID(poem);
    fillPane(idOf(kPoemID), poem, id, PaneAction::Poem);
    sendDescription(id, id, Finish::Poem);
}

void QBNewsIPadViewController::getOtherDescriptionWithCategoryID(int categoryID, int itemID) {
    showLoadingView();
    // -1 stands for the shown page's category number.
    if (categoryID == -1) categoryID = categoryNumber(shownCategoryID());
    const std::string id = std::to_string(categoryID);
    // The category number is both the pane's button tag and the request tag;
    // requestItemDescriptionDidFinish turns the request tag back into the page id.
    fillPane(id, padFind(otherList(id), itemID, false), categoryID, PaneAction::Item);
    sendDescription(itemID, categoryID, Finish::Item);
}

void QBNewsIPadViewController::getOtherDescriptionWithItem(const QBContentItem& item) {
    const int category = padItemCategory(item);
    const int itemID = ContentItemFields::itemID(item);
    int index = -1;
    for (size_t i = 0; i < m_categorysArray.size(); ++i) {
        if (categoryNumber(m_categorysArray[i].categoryID) == category) {
            index = static_cast<int>(i);
            break;
        }
    }
    // The item's category has a page: the strip and pager move there and the pane fills in place.
    if (index >= 0) {
        m_topBar->changeCurrentSelectedIndex(index);
        scrollToPage(index, false);
        m_openedItem = item;
        fillPane(m_categorysArray[static_cast<size_t>(index)].categoryID, item, category, PaneAction::Item);
        sendDescription(itemID, category, Finish::Item);
        return;
    }
    // The item's category has no page. It is kept in m_toCommentItem and filled into the news page
    // with NoSuchItem actions, while the pager returns to page 0.
    m_toCommentItem = item;
    m_topBar->changeCurrentSelectedIndex(0);
    if (m_contentScrollView) m_contentScrollView->setContentOffset({0, 0}, false);
    fillPane(idOf(kNewsID), item, category, PaneAction::NoSuchItem);
    sendDescription(itemID, category, Finish::NoThisCategoryItem);
}

void QBNewsIPadViewController::sendDescription(int contentID, int tag, Finish finish) {
    // Asks for a 500-wide body in the first pixel modes and 1000 otherwise.
    const bool small = padFirstPixelMode();
    const std::string url =
        QBServer::url(QBServer::contentURL("api"),
                      {{"method", "description"}, {"contentsid", contentID}, {"width", small ? 500 : 1000}});
    auto request = pf::HttpRequest::requestWithURL(url);
    request->setTag(tag);
    std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
    request->setCompletionBlock([weak, finish](pf::HttpRequest& r) {
        auto self = weak.lock();
        if (!self) return;
        switch (finish) {
        case Finish::News: self->requestNewsDescriptionDidFinish(r); break;
        case Finish::Poem: self->requestPoemDescriptionDidFinish(r); break;
        case Finish::Item: self->requestItemDescriptionDidFinish(r); break;
        case Finish::NoThisCategoryItem: self->requestNoThisCategoryItemDescriptionDidFinish(r); break;
        }
    });
    request->setFailedBlock([weak](pf::HttpRequest& r) {
        if (auto self = weak.lock()) self->descriptionFailed(r);
    });
    // The record keeps the request alive until takeDescription removes it, and lets the destructor
    // cancel it.
    m_descriptions.push_back({request, finish, contentID});
    request->startAsynchronous();
}

QBNewsIPadViewController::DescriptionRequest QBNewsIPadViewController::takeDescription(pf::HttpRequest& request) {
    for (auto it = m_descriptions.begin(); it != m_descriptions.end(); ++it) {
        if (it->request.get() != &request) continue;
        DescriptionRequest taken = std::move(*it);
        m_descriptions.erase(it);
        return taken;
    }
    // An unknown request gives an empty record.
    return {};
}

void QBNewsIPadViewController::requestNewsDescriptionDidFinish(pf::HttpRequest& request) {
    descriptionArrived(request, idOf(kNewsID));
}
void QBNewsIPadViewController::requestPoemDescriptionDidFinish(pf::HttpRequest& request) {
    descriptionArrived(request, idOf(kPoemID));
}
void QBNewsIPadViewController::requestItemDescriptionDidFinish(pf::HttpRequest& request) {
    // For items, the request's tag is the category number and serves as the page id.
    descriptionArrived(request, std::to_string(request.tag()));
}
void QBNewsIPadViewController::requestNoThisCategoryItemDescriptionDidFinish(pf::HttpRequest& request) {
    descriptionArrived(request, idOf(kNewsID));
}

void QBNewsIPadViewController::descriptionArrived(pf::HttpRequest& request, const std::string& categoryID) {
    const DescriptionRequest taken = takeDescription(request); // keeps the request alive until the end
    hideLoadingView();
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    // Only result "1000" counts as success; a missing result counts as failure.
    if (QBServer::resultText(reply).value_or("") != "1000") {
        toast(kServerErrorText);
        pf::devLog("Method : " + pf::textAt(reply, "method") + " ErrorCode : " + pf::textAt(reply, "result"));
        return;
    }
    PageState* state = page(categoryID);
    // If the page or its web view is gone, the body is dropped.
    if (!state || !state->webView) return;
    // A body that fails to decode loads only the empty style prefix.
    const std::string body = pf::percentDecode(pf::textAt(reply, "description")).value_or("");
    state->webView->loadHTMLString("<style type=\"text/css\"></style>" + body);
}

// A body that cannot be fetched leaves the pane and the list pages as they were.
void QBNewsIPadViewController::descriptionFailed(pf::HttpRequest& request) {
    // The record is removed even though nothing else uses it, so the list of pending requests does
    // not grow.
    const DescriptionRequest taken = takeDescription(request);
    hideLoadingView();
    toast(kNetworkErrorText);
}

void QBNewsIPadViewController::webViewDidFinishLoad(pf::WebView& webView) {
    // The bundled style script runs after each load, then the stored font size is applied. A
    // missing file skips only the script.
    if (const auto path = pf::Bundle::pathForResource(kStyleScriptName, "js")) {
        if (const auto script = pf::Files::readFile(*path))
            (void)webView.stringByEvaluatingJavaScriptFromString(*script);
    }
    m_fontSize = ArticleFontSize::stored(m_fontSize);
    ArticleFontSize::apply(webView, m_fontSize);
}

void QBNewsIPadViewController::changeFontSize(std::optional<int> size) {
    // No further step in that direction: nothing changes and nothing is stored.
    if (!size) return;
    m_fontSize = *size;
    // Only the shown page changes now; other pages pick up the stored size through applyFontRule
    // or webViewDidFinishLoad.
    if (PageState* state = shownPage(); state && state->webView) ArticleFontSize::apply(*state->webView, m_fontSize);
    ArticleFontSize::store(m_fontSize);
}

void QBNewsIPadViewController::changeFontBig() { changeFontSize(ArticleFontSize::bigger(m_fontSize)); }

void QBNewsIPadViewController::changeFontSmall() { changeFontSize(ArticleFontSize::smaller(m_fontSize)); }

bool QBNewsIPadViewController::webViewShouldStartLoadWithRequest(pf::WebView&, const pf::UrlRequest& request,
                                                                 pf::WebViewNavigationType navigationType) {
    // Only clicked links are intercepted; loads of the body itself pass through.
    if (navigationType != pf::WebViewNavigationType::LinkClicked) return true;
    if (request.url.find("http://") == std::string::npos) return true;
    auto browser = BookShopController::initWithNibName(BookShopController::kLayoutName);
    browser->setBaseUrl(request.url);
    presentViewController(browser, true);
    return false;
}

void QBNewsIPadViewController::movieDidEnterFullScreen(const pf::Notification&) {
    // The app's play-finished flag is false while a movie is full screen and true once it leaves.
    if (auto app = AppDelegate::shared()) app->setPlayFinished(false);
}

void QBNewsIPadViewController::movieWillExitFullScreen(const pf::Notification&) {
    if (auto app = AppDelegate::shared()) app->setPlayFinished(true);
}

// MARK: Sharing

void QBNewsIPadViewController::transmitButtonClick(pf::Button& sender) {
    // Cleared first, so a failed lookup leaves no earlier item behind.
    m_toShareItem.reset();
    const int tag = static_cast<int>(sender.tag());
    const std::string id = shownCategoryID();
    const int kind = categoryNumber(id);
    size_t index = 0;
    // News uses the first list entry with that id, other kinds the last one, and index follows
    // that match.
    m_toShareItem = padFind(listOf(id), tag, kind != 1, &index);
    pf::ImagePtr picture;
    if (m_toShareItem) {
        const PageState* state = page(id);
        // The thumbnail comes from the row's cell if the table has it loaded; otherwise the
        // default share picture is used below.
        auto cell = state && state->tableView
                        ? std::dynamic_pointer_cast<IPadNewsCell>(
                              state->tableView->cellForRowAtIndexPath({0, static_cast<int>(index)}))
                        : nullptr;
        if (cell && cell->webImageView() && cell->webImageView()->imageView())
            picture = cell->webImageView()->imageView()->image();
    } else {
        // An article the list does not hold (opened from search or the deep link): the one
        // its opener kept.
        for (const auto* kept : {&m_toCommentNews, &m_toCommentPoem, &m_openedItem, &m_toCommentItem}) {
            // The first kept item with the same id wins, checked in this order.
            if (*kept && ContentItemFields::itemID(**kept) == tag) {
                m_toShareItem = *kept;
                break;
            }
        }
        // Nothing to share: the tap is logged and nothing opens.
        if (!m_toShareItem) {
            pf::devLog("share refused: no article " + std::to_string(tag));
            return;
        }
    }
    // Falls back to the default thumbnail when no cell picture was found.
    m_toShareImage = picture ? picture : pf::Image::named(kShareThumbnailPicture);
    presentShareSheet();
}

void QBNewsIPadViewController::noSuchItemTransmitButtonClick(pf::Button&) {
    if (!m_toCommentItem) return;
    m_toShareItem = m_toCommentItem;
    // Keeps a picture set earlier, such as the one forwardToViewWithCategoryID stored.
    if (!m_toShareImage) m_toShareImage = pf::Image::named(kShareThumbnailPicture);
    presentShareSheet();
}

void QBNewsIPadViewController::presentShareSheet() {
    auto sheet = QBShareView::initWithShareTitlesArray(ArticleShare::titles());
    sheet->setDelegate(std::static_pointer_cast<QBShareViewDelegate>(sharedSelf<QBNewsIPadViewController>()));
    sheet->showInView(view());
}

void QBNewsIPadViewController::shareViewDidSelecteWithButtonIndex(QBShareView&, int buttonIndex) {
    if (!m_toShareItem) return;
    const PadArticle a = padArticle(*m_toShareItem);
    const std::string link = QBServer::url(QBServer::pageURL("ContentsShares/ContentsShare"), {{"contentid", a.id}});
    // A false return means a login is needed, so the login alert shows.
    if (!ArticleShare::share(buttonIndex, link, m_toShareImage, a.title, true)) showSinaWeiboLoginAlertView();
}

void QBNewsIPadViewController::showSinaWeiboLoginAlertView() {
    auto alert = QBAlertView::initWithText(kWeiboLoginText, "马上登录", std::string("暂不登录"));
    alert->show();
    // Only the left button starts the login; the other just closes the alert.
    alert->setLeftBlock([] { QBSinaWeiboManager::shareSinaWeiboManager()->login(); });
}

void QBNewsIPadViewController::sinaweiboDidLoginFailedNotification() { toast(kWeiboLoginFailedText); }
void QBNewsIPadViewController::sinaweiboReceivedUserNameFailedNotification() { toast(kWeiboLoginFailedText); }
void QBNewsIPadViewController::sinaweiboReceivedUserNameSuccessNotification(const pf::Notification& notification) {
    // Stores the name from the notification object's "name" member.
    WDUserManager::setUserSinaWeiboName(pf::optText(pf::member(notification.object, "name")));
}
void QBNewsIPadViewController::sinaweiboShareFailedNotification() { toast(kWeiboShareFailedText); }
void QBNewsIPadViewController::sinaweiboShareSuccessNotification() { toast(kWeiboShareSucceededText); }

// MARK: The video page

namespace {

QBVideo padThemeVideo(const pf::Value& entry) {
    QBVideo video;
    // Theme entries use their own field names; contentsid is parsed with categoryNumber, the same
    // way as category ids.
    video.videoID = CategoryPagerScreen::categoryNumber(pf::textAt(entry, "contentsid"));
    video.videoUrl = pf::textAt(entry, "videositeurl");
    video.videoTitle = pf::textAt(entry, "contentstitle");
    video.videoDate = pf::textAt(entry, "senddate");
    video.videoImageGuid = pf::textAt(entry, "attachmentid");
    video.videoImageUrl = pf::textAt(entry, "attachmentimgurl");
    video.commentCount = pf::textAt(entry, "commentcount");
    return video;
}

int padIndexOfCategory(const std::vector<QBCategory>& categories, int id) {
    for (size_t i = 0; i < categories.size(); ++i)
        if (CategoryPagerScreen::categoryNumber(categories[i].categoryID) == id) return static_cast<int>(i);
    return -1;
}

} // namespace

void QBNewsIPadViewController::loadSpInfoViewForSupView(const std::shared_ptr<pf::View>& page) {
    // Built with zero frames; setSpInfo lays everything out once a theme is chosen.
    m_spInfoView = pf::View::create();
    m_spInfoView->setName("spInfoView");
    m_spInfoView->setBackgroundColor(pf::Color::whiteColor());
    page->addSubview(m_spInfoView);
    m_backBut = pf::Button::create(pf::ButtonType::Custom);
    m_backBut->setTitle(kBackTitle);
    m_backBut->setTitleColor(QBUtil::colorWithRed(242, 81, 31));
    m_backBut->titleLabel()->setFont(pf::Font::systemFont(16));
    // The back button returns the video page to its default grid.
    m_backBut->addTarget(sharedSelf<QBNewsIPadViewController>(), &QBNewsIPadViewController::vidoModelBackDefault,
                         pf::ControlEvent::TouchUpInside);
    m_spTitleLabel = padLabel({}, 17, QBUtil::colorWithRed(51, 51, 51));
    m_spTitleLabel->setTextAlignment(pf::TextAlignment::Left);
    m_contexLabel = padLabel({}, 14, QBUtil::colorWithRed(51, 51, 51));
    m_contexLabel->setTextAlignment(pf::TextAlignment::Left);
    m_contexLabel->setNumberOfLines(0);
    m_contexLabel->setLineBreakMode(pf::LineBreakMode::WordWrap);
    m_spInfoView->addSubview(m_backBut);
    m_spInfoView->addSubview(m_spTitleLabel);
    m_spInfoView->addSubview(m_contexLabel);
}

void QBNewsIPadViewController::qbmovieSegmentDidSelectRowAtIndex(int index) {
    // Choosing the same theme again, or an index without a theme list, does nothing.
    if (m_index == index || index < 0 || static_cast<size_t>(index) >= m_spVidoList.size()) return;
    m_index = index;
    // A cached theme list shows at once; otherwise page 1 is fetched.
    if (!m_spVidoList[static_cast<size_t>(index)].empty()) {
        if (m_flowView) m_flowView->reloadData();
    } else {
        m_isMore = false;
        getSpecialVidoListWithIndex(index);
    }
    setSpInfo(m_specialThemes);
    pf::devLog("special theme " + std::to_string(index));
}

void QBNewsIPadViewController::setSpInfo(const pf::Value& themes) {
    if (!m_spInfoView || !themes.is_array() || m_index < 0 || static_cast<size_t>(m_index) >= themes.size()) return;
    m_spInfoView->setHidden(false);
    const pf::Value& theme = themes[static_cast<size_t>(m_index)];
    if (theme.is_object() && theme.contains("sptitle")) m_spTitleLabel->setText(pf::textAt(theme, "sptitle"));
    if (theme.is_object() && theme.contains("spcontent")) m_contexLabel->setText(pf::textAt(theme, "spcontent"));
    // The title is sized to its text; the body wraps at 848 wide with no height limit.
    m_spTitleLabel->setFrame({35, 30, pf::TextMetric::width(m_spTitleLabel->text(), m_spTitleLabel->font()), 17});
    const pf::Size text = pf::TextMetric::size(m_contexLabel->text(), m_contexLabel->font(), {848, 1e9});
    m_contexLabel->setFrame({35, m_spTitleLabel->frame().maxY() + 20, text.width, text.height});
    const double top = m_movieSegment ? m_movieSegment->frame().maxY() : 64;
    // The info panel sits under the segment strip, or at 64 without one, and ends 5 points below
    // the body text.
    m_spInfoView->setFrame({0, top, 876, m_contexLabel->frame().maxY() + 5});
    m_backBut->setFrame({m_spInfoView->frame().width() - 100, 15, 100, 50});
    if (!m_flowView || !m_contentScrollView) return;
    const double bottom = m_spInfoView->frame().maxY();
    const pf::Rect grid = m_flowView->frame();
    // The grid starts under the panel and fills the rest: a panel ending at 200 in a 698-high
    // pager leaves a 498-high grid.
    m_flowView->setFrame({grid.x(), bottom, grid.width(), m_contentScrollView->frame().height() - bottom});
}

void QBNewsIPadViewController::vidoModelBackDefault() {
    m_index = -1;
    if (m_movieSegment) m_movieSegment->initSegment();
    if (m_spInfoView) m_spInfoView->setHidden(true);
    if (!m_flowView || !m_contentScrollView) return;
    const pf::Rect grid = m_flowView->frame();
    // The grid returns to just under the 64-high strip, and the refresh header again sits just
    // above it. With m_index at -1, shownVideos gives the full list.
    m_flowView->setFrame({grid.x(), 64, grid.width(), m_contentScrollView->frame().height() - 64});
    const double gh = m_flowView->frame().height();
    if (m_headerView) m_headerView->setFrame({0, -gh, m_flowView->frame().width(), gh});
    m_flowView->reloadData();
}

void QBNewsIPadViewController::getSpecialVidoListWithIndex(int themeIndex) {
    if (themeIndex < 0 || static_cast<size_t>(themeIndex) >= m_spPageArray.size() || !m_specialThemes.is_array() ||
        static_cast<size_t>(themeIndex) >= m_specialThemes.size())
        return;
    showLoadingView();
    const auto at = static_cast<size_t>(themeIndex);
    int& counter = m_spPageArray[at];
    // A fresh load resets the counter to 1, and a first more-load asks for page 2. Later
    // more-loads reuse the counter, which themeArrived raises only after a successful append: page
    // 2 succeeds, the counter becomes 3, and the next load asks for page 3.
    if (!m_isMore) counter = 1;
    else if (counter == 1) counter = 2;
    // The reply is kept with the theme and the kind of load asked for, whatever is chosen
    // by the time it arrives.
    const bool more = m_isMore;
    std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL("GetSpecialThemeVideoList"),
        QBParams{{"spid", pf::textAt(m_specialThemes[at], "spid")},
                 {"pagesize", std::to_string(kThemePageSize)},
                 {"pageno", counter},
                 {"width", "500"}},
        [weak, themeIndex, more](const pf::Value& reply) {
            if (auto self = weak.lock()) self->themeArrived(themeIndex, more, reply);
        },
        [weak, themeIndex](const pf::HttpError&) {
            if (auto self = weak.lock()) self->themeFailed(themeIndex);
        });
}

void QBNewsIPadViewController::themeArrived(int themeIndex, bool more, const pf::Value& reply) {
    pf::devLogReply({}, reply);
    const auto at = static_cast<size_t>(themeIndex);
    // A failed result, or an index past the theme lists, takes the failure path.
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess || at >= m_spVidoList.size()) {
        themeFailed(themeIndex);
        return;
    }
    hideLoadingView();
    const pf::Value& entries = pf::member(reply, "themevideolist");
    // No entries: a toast, and the theme's list stays unchanged.
    if (!entries.is_array() || entries.empty()) {
        toast(kNoDataText);
    } else {
        QBContentList videos;
        for (const auto& entry : entries) videos.emplace_back(std::make_shared<QBVideo>(padThemeVideo(entry)));
        QBContentList& list = m_spVidoList[at];
        if (more) {
            list.insert(list.end(), videos.begin(), videos.end());
            // Raised only after a successful append, ready for the next page.
            m_spPageArray[at] += 1;
        } else {
            list = std::move(videos);
        }
        if (m_flowView) m_flowView->reloadData();
    }
    if (m_headerView && m_flowView) m_headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_flowView);
    // All three flags clear after every reply, success or not.
    m_isMore = m_isRefreshing = m_isLoading = false;
}

void QBNewsIPadViewController::themeFailed(int themeIndex) {
    std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
    // The retry fetches the same theme again.
    requestFailedView()->setRefreshButtonBlock([weak, themeIndex] {
        if (auto self = weak.lock()) self->getSpecialVidoListWithIndex(themeIndex);
    });
    showRequestFailedView();
    hideLoadingView();
    toast(kNetworkErrorText);
    if (m_headerView && m_flowView) m_headerView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_flowView);
    m_isMore = m_isRefreshing = m_isLoading = false;
}

const QBContentList& QBNewsIPadViewController::shownVideos() const {
    // A chosen theme's list replaces the full video list in the grid.
    if (m_index >= 0 && static_cast<size_t>(m_index) < m_spVidoList.size())
        return m_spVidoList[static_cast<size_t>(m_index)];
    return m_videoListArray;
}

int QBNewsIPadViewController::flowViewNumberOfColumns(WaterflowView&) { return 3; }

double QBNewsIPadViewController::flowViewMargin(WaterflowView& flowView, int marginType) {
    const bool side = marginType == WaterflowMarginLeft || marginType == WaterflowMarginRight;
    // Only search results get 10-point side margins.
    return &flowView == m_searchResultsView.get() && side ? 10 : 0;
}

double QBNewsIPadViewController::flowViewHeightForCellAtIndexPath(WaterflowView&, const pf::IndexPath&) {
    return QBVideoIPadCell::kRowHeight;
}

int QBNewsIPadViewController::flowViewNumberOfCells(WaterflowView& flowView) {
    if (&flowView == m_searchResultsView.get()) return static_cast<int>(m_searchListArray.size());
    for (const auto& [key, state] : m_indexAndTableViewMaps) {
        // The video grid shows nothing until its page is revealed.
        if (state.flowView.get() == &flowView && !state.shown) return 0;
    }
    return static_cast<int>(shownVideos().size());
}

std::shared_ptr<WaterflowCell> QBNewsIPadViewController::flowViewCellAtIndexPath(WaterflowView& flowView,
                                                                                 const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(std::max(0, indexPath.row));
    std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
    auto forward = [weak](void (QBNewsIPadViewController::*method)(pf::Button&)) {
        return [weak, method](pf::Control& sender) {
            auto self = weak.lock();
            auto* button = dynamic_cast<pf::Button*>(&sender);
            if (self && button) ((*self).*method)(*button);
        };
    };
    if (&flowView == m_searchResultsView.get()) {
        if (row >= m_searchListArray.size()) return WaterflowCell::initWithReuseIdentifier("");
        // Search cells get a per-row identifier and are made fresh each time, never dequeued. The
        // play button's tag is the row in m_searchListArray.
        auto cell = QBVideoIPadCell::initWithReuseIdentifier("SEARCH-" + std::to_string(row), m_searchListArray[row]);
        cell->playButton()->setTag(static_cast<int>(row));
        cell->playButton()->addTarget(weak, forward(&QBNewsIPadViewController::cellSearchItemButtonClick),
                                      pf::ControlEvent::TouchUpInside);
        return cell;
    }
    const QBContentList& list = shownVideos();
    const auto* video = row < list.size() ? std::get_if<std::shared_ptr<QBVideo>>(&list[row]) : nullptr;
    if (!video || !*video) return WaterflowCell::initWithReuseIdentifier("");
    // One identifier per row, so a dequeued cell was made for this row and already has its
    // handlers; setVideo refreshes its content.
    const std::string identifier = "VIDEO-" + std::to_string(row);
    auto cell = std::dynamic_pointer_cast<QBVideoIPadCell>(flowView.dequeueReusableCellWithReuseIdentifier(identifier));
    if (cell) {
        cell->setVideo(**video);
    } else {
        cell = QBVideoIPadCell::initWithReuseIdentifier(identifier, **video);
        cell->playButton()->addTarget(weak, forward(&QBNewsIPadViewController::cellVideoButtonClick),
                                      pf::ControlEvent::TouchUpInside);
        cell->commentButton()->addTarget(weak, forward(&QBNewsIPadViewController::cellVideoCommentButtonClick),
                                         pf::ControlEvent::TouchUpInside);
    }
    // Tags are reset to the row on every call, for both new and reused cells.
    cell->playButton()->setTag(static_cast<int>(row));
    cell->commentButton()->setTag(static_cast<int>(row));
    return cell;
}

void QBNewsIPadViewController::cellVideoButtonClick(pf::Button& sender) {
    const QBContentList& list = shownVideos();
    if (sender.tag() < 0 || static_cast<size_t>(sender.tag()) >= list.size()) return;
    const auto* video = std::get_if<std::shared_ptr<QBVideo>>(&list[static_cast<size_t>(sender.tag())]);
    if (video && *video) playVideo(**video);
}

void QBNewsIPadViewController::playVideo(const QBVideo& video) {
    std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
    const std::string url = video.videoUrl;
    auto play = [weak, url] {
        auto self = weak.lock();
        if (!self) return;
        auto player = QBVideoPlayerViewController::initWithContentURL(url);
        player->setModalTransitionStyle(pf::ModalTransitionStyle::CrossDissolve);
        self->presentViewController(player, true);
    };
    // Off cellular the video plays at once; on cellular the user is asked first, and the left
    // button plays it.
    if (!QBUtil::isWorkWith3G()) {
        play();
        return;
    }
    auto alert = QBAlertView::initWithText(kCellularText, "确定", std::string("取消"));
    alert->setLeftBlock(play);
    alert->show();
}

// MARK: Search

void QBNewsIPadViewController::loadSearchView() {
    // Built once; later calls return at once.
    if (m_searchView) return;
    auto root = view();
    auto self = sharedSelf<QBNewsIPadViewController>();
    // Before system version 7 the search bar, divider and button sit 20 points lower.
    const bool seven = pf::Environment::current().device().systemVersionNumber() >= 7.0;
    m_searchView = QBSearchView::initWithFrame({108, seven ? 70.0 : 90.0, 916, kSearchGap}, {36, 21, 804, 33},
                                               std::static_pointer_cast<QBSearchViewDelegate>(self));
    m_searchView->setName("searchView");
    m_searchView->setPlaceHolder(kSearchPlaceholder);
    // The top bar goes to the front, the pager goes just below it, and the search view goes just
    // above the pager.
    root->bringSubviewToFront(m_topBar.get());
    root->insertSubviewBelow(m_contentScrollView, m_topBar.get());
    root->insertSubviewAbove(m_searchView, m_contentScrollView.get());
    auto divider = pf::View::create({950, seven ? 35.0 : 15.0, 1, 25});
    divider->setBackgroundColor(QBUtil::colorWithRed(242, 81, 31));
    root->addSubview(divider);
    m_searchButton = pf::Button::create(pf::ButtonType::Custom, {958, seven ? 27.0 : 7.0, 40, 40});
    m_searchButton->setImage(pf::Image::named(kSearchButtonPicture));
    m_searchButton->setAccessibilityLabel("搜索");
    m_searchButton->addTarget(self, &QBNewsIPadViewController::searchButtonClick, pf::ControlEvent::TouchUpInside);
    root->addSubview(m_searchButton);
}

void QBNewsIPadViewController::searchButtonClick() {
    if (!m_searchView) return;
    m_searchView->show();
    showBlackTrancenceView();
}

void QBNewsIPadViewController::showBlackTrancenceView() {
    // Placed directly above the pager, then faded in over kCoverFade.
    view()->insertSubviewAbove(m_blackTranslucenceView, m_contentScrollView.get());
    auto cover = m_blackTranslucenceView;
    pf::View::animate(kCoverFade, [cover] { cover->setAlpha(1); });
}

void QBNewsIPadViewController::hideBlackTrancenceView() {
    std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
    auto cover = m_blackTranslucenceView;
    pf::View::animate(
        kCoverFade, [cover] { cover->setAlpha(0); },
        [weak, cover](bool) {
            // Sent to the back only once the fade has finished.
            if (auto self = weak.lock()) self->view()->sendSubviewToBack(cover.get());
        });
}

void QBNewsIPadViewController::closeSearchOverlay() {
    if (m_searchView) m_searchView->hide();
    // The results view goes behind everything, where it waits for the next search.
    view()->sendSubviewToBack(m_searchResultsView.get());
    hideBlackTrancenceView();
}

void QBNewsIPadViewController::searchViewDidCancel() {
    // With this cleared, strip taps switch pages instead of searching.
    m_isShowingSearchView = false;
    closeSearchOverlay();
}

void QBNewsIPadViewController::tapInBlackView() { searchViewDidCancel(); }

void QBNewsIPadViewController::showSearchingView() {
    m_searchingView->setHidden(false);
    view()->bringSubviewToFront(m_searchingView.get());
}

void QBNewsIPadViewController::hideSearchingView() { m_searchingView->setHidden(true); }

void QBNewsIPadViewController::searchViewDidFinishEditingWithKeyWord(const std::string& keyWord) {
    m_keyWord = keyWord;
    m_searchPage = 1;
    // Searches the shown page's category from page 1.
    getSearchResultWithCategoryID(categoryNumber(shownCategoryID()));
    m_isShowingSearchView = true;
    const pf::Rect cover = m_blackTranslucenceView->frame();
    // Results sit kSearchGap below the dim cover's top, leaving the search bar visible.
    m_searchResultsView->setFrame({cover.x(), cover.y() + kSearchGap, cover.width(), cover.height() - kSearchGap});
    view()->bringSubviewToFront(m_searchResultsView.get());
    showSearchingView();
}

void QBNewsIPadViewController::getSearchResultWithCategoryID(int categoryID) { sendSearch(categoryID, 1, false); }

void QBNewsIPadViewController::getMoreSearchResultWithCategoryID(int categoryID) {
    sendSearch(categoryID, m_searchPage, true);
}

void QBNewsIPadViewController::sendSearch(int categoryID, int page, bool more) {
    const std::string url = QBServer::url(QBServer::contentURL("api"), {{"method", "searchcontentsbykeyword"},
                                                                        {"pagesize", kPageSize},
                                                                        {"pageno", page},
                                                                        {"contentstitle", m_keyWord},
                                                                        {"categoryid", categoryID}});
    auto request = pf::HttpRequest::requestWithURL(url);
    // The tag carries the category; the record below keeps it for parsing the reply.
    request->setTag(categoryID);
    std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
    request->setCompletionBlock([weak, more](pf::HttpRequest& r) {
        auto self = weak.lock();
        if (!self) return;
        if (more) self->requestLoadMoreSearchResultsDidFinish(r);
        else self->requestSearchResultsDidFinish(r);
    });
    request->setFailedBlock([weak, more](pf::HttpRequest& r) {
        auto self = weak.lock();
        if (!self) return;
        if (more) self->requestLoadMoreSearchResultsDidFailed(r);
        else self->requestsearchResultsDidFailed(r);
    });
    // The record is kept until takeSearch removes it; the destructor cancels any still pending.
    m_searchRequests.push_back({request, categoryID, more});
    request->startAsynchronous();
}

QBNewsIPadViewController::SearchRequest QBNewsIPadViewController::takeSearch(pf::HttpRequest& request) {
    for (auto it = m_searchRequests.begin(); it != m_searchRequests.end(); ++it) {
        if (it->request.get() != &request) continue;
        SearchRequest found = std::move(*it);
        m_searchRequests.erase(it);
        return found;
    }
    return {};
}

void QBNewsIPadViewController::requestSearchResultsDidFinish(pf::HttpRequest& request) {
    const SearchRequest what = takeSearch(request);
    // A reply with no record, already taken or cancelled, is ignored.
    if (!what.request) return;
    hideRequestFailedView();
    hideSearchingView();
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    if (!QBServer::isSuccess(reply)) {
        toast(kServerErrorText);
        pf::devLog("Method : " + pf::textAt(reply, "method") + " ErrorCode : " + pf::textAt(reply, "result"));
        return;
    }
    // A new search replaces all earlier results.
    m_searchListArray = QBParser::parseSearchResultWithContent(reply, what.categoryID);
    if (m_searchListArray.empty()) toast(kNoResultText);
    m_searchResultsView->reloadData();
}

void QBNewsIPadViewController::requestsearchResultsDidFailed(pf::HttpRequest& request) {
    const SearchRequest what = takeSearch(request);
    if (!what.request) return;
    hideSearchingView();
    // Earlier results stay on screen, without the retry view.
    if (!m_searchListArray.empty()) return;
    std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
    const int categoryID = what.categoryID;
    requestFailedView()->setRefreshButtonBlock([weak, categoryID] {
        auto self = weak.lock();
        if (!self) return;
        self->getSearchResultWithCategoryID(categoryID);
        self->showSearchingView();
    });
    showRequestFailedView();
    toast(kNetworkErrorText);
}

void QBNewsIPadViewController::requestLoadMoreSearchResultsDidFinish(pf::HttpRequest& request) {
    const SearchRequest what = takeSearch(request);
    if (!what.request) return;
    hideSearchingView();
    m_isLoading = false;
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    if (!QBServer::isSuccess(reply)) {
        toast(kServerErrorText);
        pf::devLog("Method : " + pf::textAt(reply, "method") + " ErrorCode : " + pf::textAt(reply, "result"));
        return;
    }
    const QBContentList more = QBParser::parseSearchResultWithContent(reply, what.categoryID);
    if (more.empty()) {
        toast(kNoMoreResultText);
        return;
    }
    m_searchListArray.insert(m_searchListArray.end(), more.begin(), more.end());
    m_searchResultsView->reloadData();
}

void QBNewsIPadViewController::requestLoadMoreSearchResultsDidFailed(pf::HttpRequest& request) {
    const SearchRequest what = takeSearch(request);
    if (!what.request) return;
    hideSearchingView();
    toast(kMoreResultFailedText);
    m_isLoading = false;
    // Undoes the raise made before the request, so the next drag asks for the same page.
    m_searchPage -= 1;
}

void QBNewsIPadViewController::cellSearchItemButtonClick(pf::Button& sender) {
    const int row = sender.tag();
    if (row < 0 || static_cast<size_t>(row) >= m_searchListArray.size()) return;
    const QBContentItem item = m_searchListArray[static_cast<size_t>(row)];
    // The first result's kind, not the tapped row's, decides how the tapped item opens.
    const QBContentItem& first = m_searchListArray.front();
    m_isShowingSearchView = false;
    auto moveStrip = [this](int id) {
        const int index = padIndexOfCategory(m_categorysArray, id);
        if (index >= 0) m_topBar->changeCurrentSelectedIndex(index);
    };
    if (std::holds_alternative<std::shared_ptr<QBNews>>(first)) {
        closeSearchOverlay();
        moveStrip(1);
        getNewsDescriptionWithNews(item);
    } else if (std::holds_alternative<std::shared_ptr<QBPoem>>(first)) {
        closeSearchOverlay();
        moveStrip(3);
        getPoemDescriptionWithPoem(item);
    } else if (std::holds_alternative<std::shared_ptr<QBVideo>>(first)) {
        // For videos the search overlay stays open, and the video plays over it.
        moveStrip(2);
        const auto* video = std::get_if<std::shared_ptr<QBVideo>>(&item);
        if (video && *video) playVideo(**video);
    } else {
        closeSearchOverlay();
        getOtherDescriptionWithItem(item);
    }
}

// MARK: Comments

namespace {

constexpr double kPadCommentFadeDuration = 0.3;

} // namespace

void QBNewsIPadViewController::newCommentButtonClick(pf::Button& sender) {
    // Falls back to the item kept by getNewsDescriptionWithNews when the list has no entry with
    // that id.
    auto found = padFind(&m_newsListArray, static_cast<int>(sender.tag()), false);
    openComments(found ? found : m_toCommentNews);
}

void QBNewsIPadViewController::poemCommentButtonClick(pf::Button& sender) {
    auto found = padFind(&m_poemListArray, static_cast<int>(sender.tag()), false);
    openComments(found ? found : m_toCommentPoem);
}

void QBNewsIPadViewController::itemCommentButtonClick(pf::Button& sender) {
    // Other lists have no fallback item; an id not found opens nothing.
    openComments(padFind(otherList(shownCategoryID()), static_cast<int>(sender.tag()), false));
}

void QBNewsIPadViewController::noSuchItemCommentButtonClick() { openComments(m_toCommentItem); }

void QBNewsIPadViewController::cellVideoCommentButtonClick(pf::Button& sender) {
    const QBContentList& videos = shownVideos();
    const auto at = sender.tag();
    if (at < 0 || static_cast<size_t>(at) >= videos.size()) return;
    openComments(videos[static_cast<size_t>(at)]);
}

void QBNewsIPadViewController::openComments(const std::optional<QBContentItem>& item) {
    // Without an item there is nothing to comment on.
    if (!item) return;
    // The comment screen reads the title, id and comment count from these keys.
    pf::Value info = pf::Value::object();
    info["topictitle"] = ContentItemFields::title(*item);
    info["topicid"] = ContentItemFields::itemID(*item);
    info["topicCommentCount"] = ContentItemFields::commentCount(*item);
    std::shared_ptr<QBCommentViewController_iPad> overlay;
    // Below system version 7 the older comment layout is used.
    if (pf::Environment::current().device().systemVersionNumber() < 7.0)
        overlay = QBCommentViewController_iPad_iOS6::initWithNibName(QBCommentViewController_iPad_iOS6::kLayoutName);
    else overlay = QBCommentViewController_iPad::initWithNibName(QBCommentViewController_iPad::kLayoutName);
    std::weak_ptr<QBNewsIPadViewController> weak = sharedSelf<QBNewsIPadViewController>();
    std::weak_ptr<QBCommentViewController_iPad> weakOverlay = overlay;
    // Close fades the overlay out and removes it. m_commentScreen is cleared only while it still
    // points at this overlay, so a newer one is kept.
    overlay->setCloseButtonBlock([weak, weakOverlay] {
        auto shown = weakOverlay.lock();
        if (!shown) return;
        auto faded = shown->view();
        pf::View::animate(
            kPadCommentFadeDuration, [faded] { faded->setAlpha(0); },
            [weak, weakOverlay, faded](bool) {
                faded->removeFromSuperview();
                auto self = weak.lock();
                if (self && self->m_commentScreen == weakOverlay.lock()) self->m_commentScreen.reset();
            });
    });
    overlay->setInfoDictionary(info);
    auto shownView = overlay->view();
    view()->addSubview(shownView);
    // A different overlay still held cancels its requests before it is replaced.
    if (m_commentScreen && m_commentScreen != overlay) m_commentScreen->cancelRequests();
    m_commentScreen = overlay;
    // Starts invisible and fades in over kPadCommentFadeDuration.
    shownView->setAlpha(0);
    pf::View::animate(kPadCommentFadeDuration, [shownView] { shownView->setAlpha(1); });
}

void QBNewsIPadViewController::commentCountDidChanged(const pf::Notification& notification) {
    const int count = static_cast<int>(pf::integerAt(notification.userInfo, "commentcount"));
    const int id = static_cast<int>(pf::integerAt(notification.userInfo, "contentID"));
    // Only the page shown now gets the new count on its pane label.
    PageState* state = shownPage();
    if (!state) return;
    if (state->commentCountLabel) state->commentCountLabel->setText("(" + std::to_string(count) + ")");
    const std::string text = std::to_string(count);
    // setCommentCount is applied to the entry with that id in each list. A match in the video list
    // reloads the shown page's grid; a match in the others reloads its table.
    auto update = [&](const QBContentList* list, bool grid) {
        auto found = padFind(list, id, false);
        if (!found) return;
        ContentItemFields::setCommentCount(*found, text);
        if (grid && state->flowView) state->flowView->reloadData();
        if (!grid && state->tableView) state->tableView->reloadData();
    };
    update(&m_newsListArray, false);
    update(&m_videoListArray, true);
    update(&m_poemListArray, false);
    update(otherList(shownCategoryID()), false);
}
