/*
 * Runs the tablet home body: four tappable picture tiles above a white container that holds the
 * headline list, whose pages and carousel come from the content API. Every request goes out
 * through send, which keeps it in one of two slots, m_headline or m_tilesRequest. The handlers act
 * only on the request still held in its slot, and they empty that slot before working. Headline
 * replies fill m_headerLineArray and m_listDataArray, the table reads from them, and the carousel
 * is rebuilt as the table's header. Taps switch tabs and hand a category, an item and a picture to
 * the news screen in tab 2.
 */
#include "content/tablet/QBIPadMainSubViewController.h"

#include "content/phone/CarouselScrollView.h"
#include "content/phone/ContentItemFields.h"
#include "content/tablet/IPadMainTableViewCell.h"
#include "content/tablet/QBNewsIPadViewController.h"
#include "data/QBParser.h"
#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Color.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/QBWebViewWithImage.h"

#include <variant>

namespace {

// These picture names serve as both each tile's image and its view name, and their order must
// match the click actions built in loadView.
constexpr const char* kPadMainLivePicture = "ipad_main_live";
constexpr const char* kPadMainTheaterPicture = "ipad_main_theater";
constexpr const char* kPadMainVideoPicture = "ipad_main_video";
constexpr const char* kPadMainHudongPicture = "ipad_main_hudong";
constexpr const char* kPadMainTilePictures[] = {kPadMainLivePicture, kPadMainTheaterPicture, kPadMainVideoPicture,
                                                kPadMainHudongPicture};

// What one list cell shows: picture address, title, category label, and the number passed to the
// cell for its layout.
struct PadMainRow {
    std::string picture, title, category;
    int number = 0;
};

// Picks the fields by the item's alternative, and an empty pointer or no match leaves empty
// strings and number 0. News, video and column rows get fixed labels and the numbers 1, 2 and 3,
// while a general item takes its own category name and ID.
PadMainRow padMainRow(const QBContentItem& item) {
    PadMainRow row;
    if (const auto* n = std::get_if<std::shared_ptr<QBNews>>(&item); n && *n)
        row = {(*n)->newsImageUrl, (*n)->newsTitle, "新闻", 1};
    else if (const auto* v = std::get_if<std::shared_ptr<QBVideo>>(&item); v && *v)
        row = {(*v)->videoImageUrl, (*v)->videoTitle, "视频", 2};
    else if (const auto* p = std::get_if<std::shared_ptr<QBPoem>>(&item); p && *p)
        row = {(*p)->poemImageUrl, (*p)->poemTitle, "专栏", 3};
    else if (const auto* i = std::get_if<std::shared_ptr<QBItem>>(&item); i && *i)
        row = {(*i)->itemImageUrl, (*i)->itemTitle, (*i)->categoryName, (*i)->categoryID};
    return row;
}

// Gives the category ID used when leaving for the news screen, which differs from the row number
// for video (-1 against 2). The first three checks look only at the alternative, so an empty news
// pointer still yields 1; only a general item is dereferenced, and an empty one gives 0.
int padMainCategory(const QBContentItem& item) {
    if (std::holds_alternative<std::shared_ptr<QBNews>>(item)) return 1;
    if (std::holds_alternative<std::shared_ptr<QBVideo>>(item)) return -1;
    if (std::holds_alternative<std::shared_ptr<QBPoem>>(item)) return 3;
    const auto* i = std::get_if<std::shared_ptr<QBItem>>(&item);
    return i && *i ? (*i)->categoryID : 0;
}

} // namespace

// Cancels both requests still held and invalidates every delayed forward, so nothing this screen
// started runs on after it.
QBIPadMainSubViewController::~QBIPadMainSubViewController() {
    if (m_headline) m_headline->cancel();
    if (m_tilesRequest) m_tilesRequest->cancel();
    for (const auto& timer : m_timers) timer->invalidate();
}

std::shared_ptr<QBIPadMainSubViewController> QBIPadMainSubViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBIPadMainSubViewController>(nibName);
}

// What the layout file holds: the four tiles and the list's container.
void QBIPadMainSubViewController::loadView() {
    auto root = pf::View::create({0, 0, kWidth, kHeight});
    root->setBackgroundColor(QBUtil::colorWithRed(245, 245, 245));
    setView(root);
    std::weak_ptr<QBIPadMainSubViewController> weak = sharedSelf<QBIPadMainSubViewController>();
    // Indexed like kPadMainTilePictures, so tile i gets action i.
    void (QBIPadMainSubViewController::*actions[])() = {
        &QBIPadMainSubViewController::liveButtonClick, &QBIPadMainSubViewController::theaterButtonClick,
        &QBIPadMainSubViewController::videoButtonClick, &QBIPadMainSubViewController::hudongButtonClick};
    for (size_t i = 0; i < 4; ++i) {
        // Tiles are 218 wide on a 226 step: tile 3 starts at 10 + 678 = 688 and ends at 906, which
        // leaves a 10-point margin inside the 916-wide root.
        auto tile = pf::ImageView::create({10 + 226.0 * static_cast<double>(i), 10, 218, 140});
        tile->setImage(pf::Image::named(kPadMainTilePictures[i]));
        tile->setName(kPadMainTilePictures[i]);
        tile->setContentMode(pf::ContentMode::ScaleFill);
        tile->setClipsToBounds(true);
        tile->setUserInteractionEnabled(true);
        auto tap = pf::TapGestureRecognizer::create();
        tap->addTarget(sharedSelf<QBIPadMainSubViewController>(), actions[i]);
        tile->addGestureRecognizer(tap);
        root->addSubview(tile);
        m_tiles.push_back(tile);
    }
    // Starts 10 below the tiles' bottom edge at 150; inside the 916 × 698 root it is 896 wide and
    // 538 high.
    m_infoBottomView = pf::View::create({10, 160, kWidth - 20, kHeight - 160});
    m_infoBottomView->setName("infoBottomView");
    m_infoBottomView->setBackgroundColor(pf::Color::whiteColor());
    m_infoBottomView->setClipsToBounds(true);
    root->addSubview(m_infoBottomView);
}

void QBIPadMainSubViewController::viewDidLoad() {
    // Order matters: loadSubviews needs m_infoBottomView from loadView, and the headline request
    // shows m_loadingView, which loadSubviews creates.
    loadData();
    loadSubviews();
    requestHeaderLineData();
    requestImageListData();
}

void QBIPadMainSubViewController::loadData() {
    m_headerLineArray.clear();
    m_listDataArray.clear();
    m_currentPage = 1;
}

void QBIPadMainSubViewController::loadSubviews() {
    auto self = sharedSelf<QBIPadMainSubViewController>();
    const pf::Rect bounds = m_infoBottomView->bounds();
    m_table = pf::TableView::create(bounds, pf::TableViewStyle::Plain);
    m_table->setName("headlineTable");
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setShowsVerticalScrollIndicator(false);
    m_table->setShowsHorizontalScrollIndicator(false);
    // The inset reserves 65 points above the first row, and the matching negative offset starts
    // the list scrolled so that space shows.
    m_table->setContentInset({kTopInset, 0, 0, 0});
    m_table->setContentOffset({0, -kTopInset});
    m_infoBottomView->addSubview(m_table);

    const double h = m_table->frame().height();
    // The pull header sits one table height above the content, so it shows only when the list is
    // pulled down. setRefreshingList hands the table, the 80-point past-end distance and this
    // header to the base list screen.
    auto header = NIVRefreshTableHeaderView::initWithFrame({0, -h, m_table->frame().width(), h}, nullptr, nullptr);
    header->setBackgroundColor(m_table->backgroundColor());
    setRefreshingList(m_table, kPastEnd, header);
    header->refreshLastUpdatedDate();
    header->setState(NIVRefreshTableHeaderView::kLoading);

    // Covers the container's area but is added to the root view, so bringing it to front puts it
    // over the list; it stays hidden until a headline request starts.
    m_loadingView = QBLoadingView::initWithTitleText("加载中...", m_infoBottomView->frame());
    m_loadingView->setName("loadingView");
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);
}

int QBIPadMainSubViewController::pixelWidth(double points) const {
    // Counts pixels, not points. Screens of 320 × 480 or 1024 × 768 pixels, in either orientation,
    // keep the point value, and any other doubles it. A 768 × 1024 point screen at scale 2 gives
    // 1536 × 2048, so a 218-point tile asks for 436 pixels; the result is truncated to int.
    const auto& device = pf::Environment::current().device();
    const double w = device.screenWidth * device.scale;
    const double h = device.screenHeight * device.scale;
    const bool single =
        (w == 320 && h == 480) || (w == 480 && h == 320) || (w == 1024 && h == 768) || (w == 768 && h == 1024);
    return static_cast<int>(single ? points : points * 2);
}

void QBIPadMainSubViewController::send(const std::string& url, int tag) {
    auto request = pf::HttpRequest::requestWithURL(url);
    request->setTag(tag);
    std::weak_ptr<QBIPadMainSubViewController> weak = sharedSelf<QBIPadMainSubViewController>();
    // The tag picks the slot and the handlers. The request replaces whatever its slot held before
    // it starts, and the callbacks hold only a weak reference, so a reply that comes after the
    // screen is gone does nothing.
    const bool tiles = tag == kTilesTag;
    request->setCompletionBlock([weak, tiles](pf::HttpRequest& r) {
        auto self = weak.lock();
        if (self && tiles) self->tilesFinished(r);
        else if (self) self->headlineFinished(r);
    });
    request->setFailedBlock([weak, tiles](pf::HttpRequest& r) {
        auto self = weak.lock();
        // A failed tile request only empties its slot, and only if it is still the one held there;
        // the tiles keep their pictures.
        if (self && tiles && &r == self->m_tilesRequest.get()) self->m_tilesRequest.reset();
        else if (self && !tiles) self->headlineFailed(r);
    });
    (tiles ? m_tilesRequest : m_headline) = request;
    request->startAsynchronous();
}

void QBIPadMainSubViewController::requestImageListData() {
    send(QBServer::url(QBServer::contentURL("api"), {{"method", "firstpageimg"}}), kTilesTag);
}

void QBIPadMainSubViewController::requestHeaderLineData() {
    if (m_headline) return; // one at a time
    // m_askedPage records the page this request asks for. That way a reply knows whether it
    // replaces the list, and m_currentPage moves on only after a good reply.
    m_askedPage = m_currentPage;
    showLoadingView();
    send(QBServer::url(
             QBServer::contentURL("api"),
             {{"method", "contents"}, {"pagesize", 10}, {"pageno", m_currentPage}, {"categoryid", kHeadlineCategory}}),
         kHeadlineTag);
}

namespace {

// A reply counts as good only when its result text equals "1000"; a missing result compares as
// empty and fails.
bool padMainReplyIsGood(const pf::Value& reply) { return QBServer::resultText(reply).value_or("") == "1000"; }

} // namespace

void QBIPadMainSubViewController::tilesFinished(pf::HttpRequest& request) {
    // Ignores a reply from a request no longer held. Moving the request out keeps it alive through
    // the handler, while the empty slot lets a new request of the same kind go out.
    if (&request != m_tilesRequest.get()) return;
    auto keep = std::move(m_tilesRequest);
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    // A bad reply is only logged, so the tiles keep their bundled pictures.
    if (padMainReplyIsGood(reply)) setListImage(pf::member(reply, "firstpageimglist"));
    else pf::devLog("main image list request failed,error code = " + pf::textAt(reply, "result"));
}

void QBIPadMainSubViewController::headlineFinished(pf::HttpRequest& request) {
    if (&request != m_headline.get()) return;
    auto keep = std::move(m_headline);
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    // Runs before the check, so the loading view hides and the pull ends on good and bad replies
    // alike.
    refreshDone();
    if (!padMainReplyIsGood(reply)) {
        toast(kFailedText);
        pf::devLog("main info request failed,error code = " + pf::textAt(reply, "result"));
        // The failure page appears only when nothing has been loaded, so a list already on screen
        // stays.
        if (m_headerLineArray.empty() && m_listDataArray.empty()) showRequestFailedView();
        return;
    }
    headlineArrived(reply);
}

void QBIPadMainSubViewController::headlineFailed(pf::HttpRequest& request) {
    // Uses the same identity check as the finish handlers; a network failure also toasts, and it
    // shows the failure page only over an empty list.
    if (&request != m_headline.get()) return;
    auto keep = std::move(m_headline);
    refreshDone();
    if (m_headerLineArray.empty() && m_listDataArray.empty()) showRequestFailedView();
    toast(kFailedText);
}

void QBIPadMainSubViewController::headlineArrived(const pf::Value& reply) {
    // The parser yields either both lists or a flat list, and a flat list is taken as list items
    // with no carousel.
    const QBParsedContent parsed = QBParser::parseDataWithContent(reply);
    QBItemLists lists;
    if (const auto* both = std::get_if<QBItemLists>(&parsed)) lists = *both;
    else if (const auto* flat = std::get_if<QBContentList>(&parsed)) lists.itemlist = *flat;
    // The first page replaces both arrays; later pages only append list items and leave the
    // carousel as it was.
    if (m_askedPage == 1) {
        m_headerLineArray.clear();
        m_listDataArray.clear();
        m_headerLineArray = lists.carousellist;
        // Two or more carousel items are wrapped for looping: [A, B, C] becomes [C, A, B, C, A]. A
        // single item stays unwrapped.
        if (m_headerLineArray.size() >= 2) {
            const QBContentItem first = m_headerLineArray.front();
            m_headerLineArray.insert(m_headerLineArray.begin(), m_headerLineArray.back());
            m_headerLineArray.push_back(first);
        }
    }
    m_listDataArray.insert(m_listDataArray.end(), lists.itemlist.begin(), lists.itemlist.end());
    // The next page follows the page asked even when that page came back empty, and in that case a
    // toast says there is no more.
    m_currentPage = m_askedPage + 1;
    loadHeadLineCarouselView();
    m_table->reloadData();
    if (lists.itemlist.empty()) toast(kNoMoreText);
}

void QBIPadMainSubViewController::loadHeadLineCarouselView() {
    // A first page without carousel items leaves the list without a header.
    if (m_headerLineArray.empty()) {
        m_table->setTableHeaderView(nullptr);
        return;
    }
    // The carousel gets the count of real items: a wrapped list of 5 gives 3, a wrapped pair of 4
    // gives 2, and the unwrapped single item gives 1. Sizes 2 and 3 cannot occur after wrapping.
    const int n = m_headerLineArray.size() >= 4 ? static_cast<int>(m_headerLineArray.size()) - 2 : 1;
    // A new carousel replaces the header each time a page arrives, not only on the first page.
    auto carousel =
        CarouselScrollView::initWithFrame({0, 0, m_table->frame().width(), kCarouselHeight}, m_headerLineArray, n);
    carousel->setName("headlineCarousel");
    carousel->setDelegate(
        std::static_pointer_cast<CarouselScrollViewViewDelegate>(sharedSelf<QBIPadMainSubViewController>()));
    m_table->setTableHeaderView(carousel);
}

void QBIPadMainSubViewController::setListImage(const pf::Value& entries) {
    // Every entry read counts toward the limit of 5, skipped ones included. An fid from 1 to 4
    // picks tile fid - 1, and entries with another fid or no picture address are passed over.
    if (!entries.is_array()) return;
    // The placeholder is tile 0's image at the moment of the call, and the width is tile 0's width
    // in pixels.
    const pf::ImagePtr placeholder = m_tiles[0]->image();
    const int width = pixelWidth(m_tiles[0]->frame().width());
    size_t read = 0;
    for (const auto& entry : entries) {
        if (read++ >= kMaxTileEntries) break;
        const int fid = static_cast<int>(pf::integerAt(entry, "fid"));
        if (fid < 1 || fid > 4) continue;
        const std::string address = pf::textAt(pf::member(entry, "attachment"), "attachmentimgurl");
        if (address.empty()) continue;
        // The width goes onto the address as a query suffix, e.g. "&width=436" for a 218-point
        // tile on a doubled screen.
        m_tiles[static_cast<size_t>(fid - 1)]->setImageWithURL(address + "&width=" + std::to_string(width),
                                                               placeholder);
    }
}

void QBIPadMainSubViewController::refreshDone() {
    // Ends both the loading view and the pull, whatever the headline outcome.
    hideLoadingView();
    pullEnded();
}

void QBIPadMainSubViewController::showRequestFailedView() {
    // Replaces any failure page still shown. Its refresh button removes the page and asks again
    // for the current page.
    if (m_requestFailedView) m_requestFailedView->removeFromSuperview();
    m_requestFailedView = QBRequesFailedView::initWithFrame(m_infoBottomView->bounds(), false);
    std::weak_ptr<QBIPadMainSubViewController> weak = sharedSelf<QBIPadMainSubViewController>();
    m_requestFailedView->setRefreshButtonBlock([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->m_requestFailedView) self->m_requestFailedView->removeFromSuperview();
        self->m_requestFailedView.reset();
        self->requestHeaderLineData();
    });
    m_infoBottomView->addSubview(m_requestFailedView);
}

void QBIPadMainSubViewController::showLoadingView() {
    m_loadingView->setHidden(false);
    view()->bringSubviewToFront(m_loadingView.get());
}

void QBIPadMainSubViewController::hideLoadingView() { m_loadingView->setHidden(true); }

void QBIPadMainSubViewController::toast(const std::string& text) {
    const pf::Rect box = m_infoBottomView->frame();
    // Makes a 60-high strip across the container, centred by its height: a 538-high container puts
    // it at y 239.
    auto alert = CustomAlertView::initWithFrame({0, (box.height() - 60) / 2, box.width(), 60}, text);
    m_infoBottomView->addSubview(alert);
    alert->show();
}

// MARK: The list

int QBIPadMainSubViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    // One row per list item; the carousel is the table header and is not counted.
    return static_cast<int>(m_listDataArray.size());
}

double QBIPadMainSubViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell>
QBIPadMainSubViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<IPadMainTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(IPadMainTableViewCell::kIdentifier));
    // A reused cell is filled again, and when none is free a new one is made.
    if (!cell) cell = IPadMainTableViewCell::create();
    // An index past the data returns the cell unfilled.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_listDataArray.size()) return cell;
    const QBContentItem& item = m_listDataArray[static_cast<size_t>(indexPath.row)];
    const PadMainRow row = padMainRow(item);
    // Clears the old picture first, so a reused cell does not show the previous row's image while
    // the new one loads.
    cell->logoImageView()->setImage(nullptr);
    const int width = pixelWidth(cell->logoImageView()->frame().width());
    cell->logoImageView()->setImageWithURL(row.picture + "&width=" + std::to_string(width));
    cell->titleLabel()->setText(row.title);
    cell->cateLabel()->setText(row.category);
    cell->commentLabel()->setText(ContentItemFields::commentCount(item) + "评论");
    // Passes the row number from padMainRow, not the category ID used for forwarding.
    cell->reloadSubviewFrameWithCateID(row.number);
    return cell;
}

void QBIPadMainSubViewController::tableViewDidSelectRowAtIndexPath(pf::TableView& tableView,
                                                                   const pf::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_listDataArray.size()) return;
    // Switches tab at once and forwards after a delay. The picture is the one the visible cell
    // shows, or the bundled placeholder when it has none.
    selectTab(2);
    const QBContentItem item = m_listDataArray[static_cast<size_t>(indexPath.row)];
    auto cell = std::dynamic_pointer_cast<IPadMainTableViewCell>(tableView.cellForRowAtIndexPath(indexPath));
    pf::ImagePtr picture = cell ? cell->logoImageView()->image() : nullptr;
    parseItem(item, picture ? picture : pf::Image::named(kPlaceholderPicture));
}

void QBIPadMainSubViewController::tapInScrollViewWithItem(const QBContentItem& item, QBWebViewWithImage& webImageView) {
    // A carousel tap takes the same path, with the picture taken from the tapped page's image
    // view.
    selectTab(2);
    pf::ImagePtr picture = webImageView.imageView() ? webImageView.imageView()->image() : nullptr;
    parseItem(item, picture ? picture : pf::Image::named(kPlaceholderPicture));
}

void QBIPadMainSubViewController::parseItem(const QBContentItem& item, const pf::ImagePtr& image) {
    const int categoryID = padMainCategory(item);
    std::weak_ptr<QBIPadMainSubViewController> weak = sharedSelf<QBIPadMainSubViewController>();
    // Forwards after 0.5 seconds. The timer is kept so the destructor can invalidate it, and the
    // weak reference drops the call if the screen is gone; the category, item and picture are
    // captured by value now.
    m_timers.push_back(pf::Environment::current().runLoop().after(kForwardDelay, [weak, categoryID, item, image] {
        if (auto self = weak.lock()) self->jumpWithInfo(categoryID, item, image);
    }));
}

void QBIPadMainSubViewController::jumpWithInfo(int categoryID, const std::optional<QBContentItem>& item,
                                               const pf::ImagePtr& image) {
    // A category of -1, which video items produce, sends no item along.
    forwardToNews(categoryID, categoryID == -1 ? std::nullopt : item, image);
}

void QBIPadMainSubViewController::reloadFirstPage() {
    m_currentPage = 1;
    // A further page still out would land on the fresh first page: the refresh replaces it.
    if (m_headline) {
        m_headline->cancel();
        // Emptying the slot is what lets the one-at-a-time guard in requestHeaderLineData pass, so
        // the refresh always asks for page 1.
        m_headline.reset();
    }
    requestHeaderLineData();
}

// MARK: Tiles and leaving

void QBIPadMainSubViewController::liveButtonClick() {
    // Tile taps switch to tab 2 and then name a fixed category to the news screen, with no item
    // and no picture.
    selectTab(2);
    forwardToNews(5, std::nullopt, nullptr);
}

void QBIPadMainSubViewController::theaterButtonClick() {
    selectTab(2);
    forwardToNews(6, std::nullopt, nullptr);
}

void QBIPadMainSubViewController::videoButtonClick() {
    selectTab(2);
    forwardToNews(-1, std::nullopt, nullptr);
}

// This tile only switches to tab 3 and forwards nothing.
void QBIPadMainSubViewController::hudongButtonClick() { selectTab(3); }

void QBIPadMainSubViewController::selectTab(int index) {
    // Does nothing when there is no shared app delegate.
    if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(index);
}

void QBIPadMainSubViewController::forwardToNews(int categoryID, const std::optional<QBContentItem>& item,
                                                const pf::ImagePtr& image) {
    auto app = AppDelegate::shared();
    auto tabs = app ? app->tabBarController() : nullptr;
    // Gives up when there is no tab controller or fewer than 3 tabs.
    if (!tabs || tabs->viewControllers().size() < 3) return;
    const auto& holder = tabs->viewControllers()[2];
    std::shared_ptr<QBNewsIPadViewController> news = std::dynamic_pointer_cast<QBNewsIPadViewController>(holder);
    // Tab 2 may be the news screen itself or a container whose first child is; in any other case
    // nothing is forwarded.
    if (!news && !holder->childViewControllers().empty())
        news = std::dynamic_pointer_cast<QBNewsIPadViewController>(holder->childViewControllers().front());
    if (news) news->forwardToViewWithCategoryID(categoryID, item, image);
}
