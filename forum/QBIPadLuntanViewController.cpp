/*
 * Runs a tabbed forum screen: one table per header button, holding all topics, the user's
 * published topics, replied topics and private letters as lists 0 to 3. Each list keeps its own
 * rows, page number, refresh header and request slot, all indexed by list number. Requests are
 * tagged with that number so responses land in the matching rows. Login and logout notifications
 * reset the user's lists, and a repeating timer reloads the front list. Rows open side panels for
 * letters, topic detail, pictures and the post composer inside the container returned by hudong().
 */
#include "forum/QBIPadLuntanViewController.h"

#include "account/AccountNotifications.h"
#include "data/QBCalculateSizeTool.h"
#include "data/QBServer.h"
#include "data/QBUtil.h"
#include "data/WDHttpTool.h"
#include "data/WDUserManager.h"
#include "forum/FaBiaoTableViewCell.h"
#include "forum/FabiaoInfo.h"
#include "forum/ForumRowStyle.h"
#include "forum/HuaTiInfo.h"
#include "forum/HuaTiTableViewCell.h"
#include "forum/HuiFuInfo.h"
#include "forum/HuiFuTableViewCell.h"
#include "forum/QBHudongViewController_iPad.h"
#include "forum/QBIPadLuntanDetailViewController.h"
#include "forum/WDImageViewController.h"
#include "messages/SixinInfo.h"
#include "messages/SixinTableViewIpadCell.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/Overlays.h"
#include "widgets/QBAlertView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QZAlertView.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Width shared by the header strip, every table and both loading overlays.
constexpr double kLuntanListWidth = 586;
// Tables start where the header strip ends, so this is also the strip's height; its bottom rule
// sits one point above it.
constexpr double kLuntanTableY = 62;
constexpr double kLuntanTableHeight = 636;
constexpr double kLuntanMarkerY = 52;
constexpr double kLuntanMarkerWidth = 110;
constexpr double kLuntanMarkerHeight = 10;
// Pictures are always shown at this height, and their width is scaled to keep the aspect ratio.
constexpr double kLuntanPictureHeight = 500;
// Seconds a finger must rest on a shown picture before the save prompt appears.
constexpr double kLuntanPressDuration = 1.0;
// Tab that the login prompt's confirm button jumps to.
constexpr int kLuntanLoginTab = 0;
// Indexed by list number, so this order must match the action table in buildHeaderStrip and the
// list numbers used in requestList.
constexpr const char* kLuntanButtonTitles[QBIPadLuntanViewController::kLists] = {"全部帖子", "已发表", "已回复",
                                                                                 "私信"};
constexpr const char* kLuntanButtonNames[QBIPadLuntanViewController::kLists] = {"allButton", "alreadyPublishButton",
                                                                                "myCommentButton", "sixinButton"};

// The signed-in user's id as an integer; requests send it both as currentuserid and, for the
// user's own lists, as sid.
int64_t luntanUserId() { return pf::integer(WDUserManager::getUserID()); }

// Falls back to an empty key when the user manager has none.
std::string luntanPkey() { return WDUserManager::getUserPkey().value_or(""); }

} // namespace

QBIPadLuntanViewController::QBIPadLuntanViewController(Token token)
    : TopicTablesScreen(token, kLists, kDeleteTitle, kLoadMoreSlack) {
    // List 1 is the one whose request sends sid together with type 0, so it holds the user's own
    // topics.
    m_ownList = 1;
}

QBIPadLuntanViewController::~QBIPadLuntanViewController() {
    // Both timers capture only a weak pointer, but they are stopped here anyway so no callback is
    // left scheduled for this object.
    if (m_requestSixinTimer) m_requestSixinTimer->invalidate();
    if (m_markerTimer) m_markerTimer->invalidate();
    pf::NotificationCenter::defaultCenter().removeObserver(m_observerToken.get());
    for (auto& request : m_listRequests) {
        if (!request) continue;
        // The delegate is detached before cancelling so that a cancelled request cannot report
        // back into the object being destroyed.
        request->setDelegate({});
        request->cancel();
    }
}

// Builds the controller from its layout and subscribes to login, logout and unread-count
// notifications. Each handler captures a weak pointer, so the notification center never keeps the
// screen alive, and m_observerToken lets the destructor remove all three at once.
std::shared_ptr<QBIPadLuntanViewController> QBIPadLuntanViewController::initWithNibName(const std::string& nibName) {
    auto list = pf::ViewController::fromLayout<QBIPadLuntanViewController>(nibName);
    std::weak_ptr<QBIPadLuntanViewController> weak = list;
    auto& center = pf::NotificationCenter::defaultCenter();
    center.addObserver(list->m_observerToken, AccountNotifications::kLogin, [weak](const pf::Notification&) {
        if (auto me = weak.lock()) me->userLoginSuccess();
    });
    center.addObserver(list->m_observerToken, AccountNotifications::kLogout, [weak](const pf::Notification&) {
        if (auto me = weak.lock()) me->userLogoutSuccess();
    });
    center.addObserver(list->m_observerToken, AppDelegate::kGetAllUnreadedInfoCountNotification,
                       [weak](const pf::Notification& n) {
                           if (auto me = weak.lock()) me->getAllUnreadInfo(n.userInfo);
                       });
    return list;
}

// The screen counts as busy while any list has a request in its slot or the base class still has
// deletions under way.
bool QBIPadLuntanViewController::isBusy() const {
    return std::any_of(m_listRequests.begin(), m_listRequests.end(), [](const auto& r) { return r != nullptr; }) ||
           deletionsUnderWay();
}

// Left edge of a list's button, marker and counter: 30 plus 110 per index. For example, index 2
// gives 30 + 220 = 250. Out-of-range indexes are clamped to the first or last button.
double QBIPadLuntanViewController::listX(int index) const { return 30 + 110 * std::clamp(index, 0, kLists - 1); }

// MARK: Start-up

void QBIPadLuntanViewController::viewDidLoad() {
    // Order matters here. loadData resets the arrays before loadSubviews marks tables as loading,
    // and the requests start only after the tables and headers exist, because refreshDone touches
    // them when a response arrives.
    pf::ViewController::viewDidLoad();
    view()->setBackgroundColor(pf::Color::whiteColor());
    buildHeaderStrip();
    loadData();
    loadSubviews();
    requestAll();
    // The user's own lists and the unread counters are fetched only when someone is signed in;
    // list 0 loads in every case.
    if (WDUserManager::isLogin()) {
        requestAlreadyPublish();
        requestMyComment();
        requestSixin();
        requestMarkData();
    }
    std::weak_ptr<QBIPadLuntanViewController> weak = sharedSelf<QBIPadLuntanViewController>();
    // A repeating timer calls uploadLastMessage every kRefreshInterval, which reloads page 1 of
    // list 1 or 3 when one of those is in front.
    m_requestSixinTimer =
        pf::Environment::current().runLoop().scheduleTimer(kRefreshInterval, true, [weak](pf::Timer&) {
            if (auto me = weak.lock()) me->uploadLastMessage();
        });
}

void QBIPadLuntanViewController::viewWillAppear(bool animated) {
    pf::ViewController::viewWillAppear(animated);
    if (m_requestSixinTimer) m_requestSixinTimer->setFireDate(pf::kDistantFuture);
}

void QBIPadLuntanViewController::viewWillDisappear(bool animated) {
    pf::ViewController::viewWillDisappear(animated);
    if (m_requestSixinTimer) m_requestSixinTimer->setFireDate(pf::kDistantPast);
}

// List 0 always starts in the refreshing state, and the other lists only when signed in. This
// mirrors the startLoading calls in loadSubviews and the requests in viewDidLoad. Every list
// restarts at page 1 with no rows.
void QBIPadLuntanViewController::loadData() {
    m_front = 0;
    m_requestSize = kRequestSize;
    const bool user = WDUserManager::isLogin();
    for (int i = 0; i < kLists; ++i) m_refreshing[static_cast<size_t>(i)] = i == 0 || user;
    for (auto& data : m_rows) data.clear();
    m_pageArray.fill(1);
}

// Builds the grey strip above the tables, holding one button per list, two red counters, the send
// button and the sliding red marker.
void QBIPadLuntanViewController::buildHeaderStrip() {
    auto root = view();
    auto self = sharedSelf<QBIPadLuntanViewController>();
    m_topBarBgView = pf::View::create({0, 0, kLuntanListWidth, kLuntanTableY});
    m_topBarBgView->setName("topBarBgView");
    m_topBarBgView->setBackgroundColor(QBUtil::colorWithRed(247, 247, 247));
    root->addSubview(m_topBarBgView);
    m_topBarBottomView = pf::View::create({0, kLuntanTableY - 1, kLuntanListWidth, 1});
    m_topBarBottomView->setName("topBarBottomView");
    m_topBarBottomView->setBackgroundColor(QBUtil::colorWithRed(233, 233, 233));
    m_topBarBgView->addSubview(m_topBarBottomView);

    // Button actions, indexed by list number in the same order as the titles and names.
    void (QBIPadLuntanViewController::*actions[kLists])() = {
        &QBIPadLuntanViewController::allButtonClick, &QBIPadLuntanViewController::alreadyPublishButtonClick,
        &QBIPadLuntanViewController::myCommentButtonClick, &QBIPadLuntanViewController::sixinButtonClick};
    for (int i = 0; i < kLists; ++i) {
        // Each button sits at listX(i) with the marker's width, so the marker lines up exactly
        // under the selected button.
        auto button = pf::Button::create(pf::ButtonType::Custom, {listX(i), 8, kLuntanMarkerWidth, 40});
        button->setName(kLuntanButtonNames[i]);
        button->setTitle(kLuntanButtonTitles[i]);
        button->setTitleColor(QBUtil::colorWithRed(64, 64, 64));
        button->titleLabel()->setFont(pf::Font::systemFont(17));
        button->addTarget(self, actions[i], pf::ControlEvent::TouchUpInside);
        m_topBarBgView->addSubview(button);
    }
    // A counter sits 86 points right of its list's button and stays hidden until setCounter
    // receives a positive count.
    auto makeCounter = [&](const char* name, int list) {
        auto label = pf::Label::create({listX(list) + 86, 14, 30, 16});
        label->setName(name);
        label->setFont(pf::Font::systemFont(13));
        label->setTextColor(QBUtil::colorWithRed(237, 36, 18));
        label->setText("(0)");
        label->setHidden(true);
        m_topBarBgView->addSubview(label);
        return label;
    };
    // The published list shows the unread comment count, and the letters list shows the unread
    // letter count.
    m_publishedLabel = makeCounter("publishedLabel", 1);
    m_unReadSixinLabel = makeCounter("unReadSixinLabel", 3);

    // Right-aligned: 586 - 106 = 480 leaves a 16-point margin after its 90-point width.
    m_sendButton = pf::Button::create(pf::ButtonType::Custom, {kLuntanListWidth - 106, 13, 90, 32});
    m_sendButton->setName("writeButton");
    m_sendButton->setTitle("发帖");
    m_sendButton->setTitleColor(QBUtil::colorWithRed(214, 62, 62));
    m_sendButton->setBackgroundColor(QBUtil::colorWithRed(223, 222, 233));
    m_sendButton->titleLabel()->setFont(pf::Font::systemFont(16));
    m_sendButton->addTarget(self, &QBIPadLuntanViewController::writeButtonClick, pf::ControlEvent::TouchUpInside);
    m_topBarBgView->addSubview(m_sendButton);

    // The marker starts at whatever m_changeX holds at this point; later moves go through slideTo.
    m_slideView = pf::ImageView::create({m_changeX, kLuntanMarkerY, kLuntanMarkerWidth, kLuntanMarkerHeight});
    m_slideView->setName("slideView");
    m_slideView->setBackgroundColor(QBUtil::colorWithRed(214, 62, 62));
    m_topBarBgView->addSubview(m_slideView);
}

void QBIPadLuntanViewController::loadSubviews() {
    auto root = view();
    auto self = sharedSelf<QBIPadLuntanViewController>();
    const bool user = WDUserManager::isLogin();
    for (int i = kLists - 1; i >= 0; --i) {
        const auto at = static_cast<size_t>(i);
        // Each table carries its list number as its tag. The data-source callbacks use that tag to
        // pick rows, cell type and height. Only table 0 starts visible.
        auto table =
            pf::TableView::create({0, kLuntanTableY, kLuntanListWidth, kLuntanTableHeight}, pf::TableViewStyle::Plain);
        table->setName("luntanTable" + std::to_string(i));
        table->setTag(i);
        table->setBackgroundColor(pf::Color::whiteColor());
        table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
        table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
        table->setHidden(i != 0);
        root->addSubview(table);
        m_tables[at] = table;

        const double h = table->frame().height();
        // The refresh header lives at a negative y, above the table's content, so it only shows
        // when the content is pulled down or inset.
        auto header = NIVRefreshTableHeaderView::initWithFrame({0, -h, kLuntanListWidth, h}, nullptr, nullptr);
        header->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
        header->refreshLastUpdatedDate();
        table->addSubview(header);
        m_headers[at] = header;
        // Shows the spinner on exactly the lists that viewDidLoad is about to request.
        if (i == 0 || user) startLoading(i);
    }
    const double h = root->frame().height();
    // Both overlays cover the whole view height and stay hidden until a request or a deletion
    // shows them.
    m_loadingView = QBLoadingView::initWithTitleText("加载中...", {0, 0, kLuntanListWidth, h});
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
    m_deletingView = QBLoadingView::initWithTitleText("删除中...", {0, 0, kLuntanListWidth, h});
    m_deletingView->setHidden(true);
    root->addSubview(m_deletingView);

    // The composer and the detail panel are created once here and reused each time a panel opens.
    m_postVC = QBIPadPostViewController::initWithNibName(QBIPadPostViewController::kLayoutName);
    m_postVC->setDelegate(std::static_pointer_cast<QBIPadPostViewControllerDelegate>(self));
    m_luntanDetail = QBIPadLuntanDetailViewController::initWithNibName("QBIPadLuntanDetailViewController");
}

// Shifts the content down by kLoadingInset and scrolls so the header's loading state is visible.
// refreshDone hands the table back to the header to undo this.
void QBIPadLuntanViewController::startLoading(int list) {
    const auto at = static_cast<size_t>(list);
    m_refreshing[at] = true;
    auto& table = *m_tables[at];
    table.setContentInset({kLoadingInset, 0, 0, 0});
    table.setContentOffset({0, -kLoadingInset});
    m_headers[at]->setState(NIVRefreshTableHeaderView::kLoading);
}

// MARK: Buttons

bool QBIPadLuntanViewController::askLogin(const std::string& text) {
    // Returns true when nobody is signed in and the prompt was shown, so callers go on only when
    // this returns false.
    if (WDUserManager::isLogin()) return false;
    auto alert = QBAlertView::initWithText(text, "马上登录", std::string("暂不登录"));
    alert->setLeftBlock([] {
        if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(kLuntanLoginTab);
    });
    alert->show();
    return true;
}

void QBIPadLuntanViewController::allButtonClick() { changeShowWithIndex(0); }

void QBIPadLuntanViewController::alreadyPublishButtonClick() {
    // The button actions for lists 1 to 3 ask for login first, while list 0 switches without a
    // check.
    if (!askLogin("您需要登录才能查看已发表的帖子")) changeShowWithIndex(1);
}

void QBIPadLuntanViewController::myCommentButtonClick() {
    if (!askLogin("您需要登录才能查看已回复的帖子")) changeShowWithIndex(2);
}

void QBIPadLuntanViewController::sixinButtonClick() {
    if (!askLogin("您需要登录才能查看私信")) changeShowWithIndex(3);
}

void QBIPadLuntanViewController::editButtonClick() {
    // Only the all-topics table toggles editing; the other tables keep their state.
    m_isEditing = !m_isEditing;
    m_tables[0]->setEditing(m_isEditing, true);
}

void QBIPadLuntanViewController::slideTo(double x, bool animated) {
    // A weak capture keeps a pending animation from holding the marker alive; only x changes, and
    // y and size stay fixed.
    std::weak_ptr<pf::View> marker = m_slideView;
    auto move = [marker, x] {
        if (auto m = marker.lock()) m->setFrame({x, kLuntanMarkerY, kLuntanMarkerWidth, kLuntanMarkerHeight});
    };
    if (animated) pf::View::animate(kFadeDuration, move);
    else move();
}

void QBIPadLuntanViewController::changeShowWithIndex(int index) {
    // Indexes outside the lists are ignored. Otherwise the marker slides, the chosen table becomes
    // the only visible one, and m_front, which row selection reads, follows it.
    if (index < 0 || index >= kLists) return;
    m_changeX = listX(index);
    slideTo(m_changeX, true);
    m_front = index;
    for (int i = 0; i < kLists; ++i) m_tables[static_cast<size_t>(i)]->setHidden(i != index);
    m_tables[static_cast<size_t>(index)]->reloadData();
}

void QBIPadLuntanViewController::setSlideViewFrame() {
    // Moves the marker to the published list without animation; the deletion flow uses it.
    m_changeX = listX(1);
    slideTo(m_changeX, false);
}

void QBIPadLuntanViewController::markerBackLater() {
    // Any pending move is cancelled first, so only the latest call moves the marker back,
    // kFadeDuration after it was made.
    if (m_markerTimer) m_markerTimer->invalidate();
    std::weak_ptr<QBIPadLuntanViewController> weak = sharedSelf<QBIPadLuntanViewController>();
    m_markerTimer = pf::Environment::current().runLoop().scheduleTimer(kFadeDuration, false, [weak](pf::Timer&) {
        if (auto me = weak.lock()) me->setSlideViewFrame();
    });
}

// MARK: Requests

void QBIPadLuntanViewController::requestAll() { requestList(0); }
void QBIPadLuntanViewController::requestAlreadyPublish() { requestList(1); }
void QBIPadLuntanViewController::requestMyComment() { requestList(2); }
void QBIPadLuntanViewController::requestSixin() { requestList(3); }

// Requests page m_pageArray[list] of one list. The list number picks the endpoint: 3 asks for
// letters, 0 for all topics, and 1 and 2 for the user's topics, with type 0 for published and 1
// for replied.
void QBIPadLuntanViewController::requestList(int list) {
    const auto at = static_cast<size_t>(list);
    const int page = m_pageArray[at];
    auto& running = m_listRequests[at];
    if (running) {
        // A later page waits for the one under way, which would otherwise be appended twice.
        if (page != 1) return;
        running->setDelegate({});
        running->cancel();
        running.reset();
    }
    const int64_t user = luntanUserId();
    std::string url;
    if (list == 3) {
        url = QBServer::url(
            QBServer::contentURL("GetMyLetterList"),
            {{"currentuserid", user}, {"pkey", luntanPkey()}, {"pagesize", m_requestSize}, {"pageno", page}});
    } else if (list == 0) {
        url = QBServer::url(QBServer::contentURL("topic"), {{"method", "topic"},
                                                            {"pagesize", m_requestSize},
                                                            {"pageno", page},
                                                            {"versiontype", 2},
                                                            {"currentuserid", user}});
    } else {
        url = QBServer::url(QBServer::contentURL("topic"), {{"method", "topic"},
                                                            {"pagesize", m_requestSize},
                                                            {"pageno", page},
                                                            {"sid", user},
                                                            {"type", list == 1 ? 0 : 1},
                                                            {"currentuserid", user},
                                                            {"versiontype", 2}});
    }
    auto request = pf::HttpRequest::requestWithURL(url);
    // The tag carries the list number so requestFinished and requestFailed can find the slot this
    // request belongs to.
    request->setTag(list);
    request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBIPadLuntanViewController>()));
    // The slot is filled before starting. Callbacks compare the slot with the request, and any
    // reply whose request is no longer stored there is dropped.
    running = request;
    request->startAsynchronous();
}

// Fetches the unread counters through WDHttpTool. A failure, or any result code other than
// success, leaves the counters as they were.
void QBIPadLuntanViewController::requestMarkData() {
    std::weak_ptr<QBIPadLuntanViewController> weak = sharedSelf<QBIPadLuntanViewController>();
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL("GetAllUnreadedInfoCount"),
        QBParams{{"currentuserid", luntanUserId()}, {"pkey", luntanPkey()}},
        [weak](const pf::Value& reply) {
            auto me = weak.lock();
            if (!me || QBServer::resultCode(reply) != QBServer::kResultSuccess) return;
            me->getAllUnreadInfo(reply);
            // Tables 1 and 3 are reloaded along with their counters.
            me->reloadTable();
        },
        [](const pf::HttpError&) {});
}

// Hides the label for counts below 1; a count of 5 shows "(5)". The 24-byte buffer fits any int
// with its brackets.
void QBIPadLuntanViewController::setCounter(pf::Label& label, const pf::Value& count) {
    const int n = static_cast<int>(pf::integer(count));
    if (n < 1) {
        label.setHidden(true);
        return;
    }
    char text[24];
    std::snprintf(text, sizeof text, "(%d)", n);
    label.setText(text);
    label.setHidden(false);
}

void QBIPadLuntanViewController::getAllUnreadInfo(const pf::Value& reply) {
    // Replies that are not JSON objects are ignored, so both the notification payload and the
    // direct reply can be passed in.
    if (!reply.is_object()) return;
    setCounter(*m_unReadSixinLabel, pf::member(reply, "unreadlettercount"));
    setCounter(*m_publishedLabel, pf::member(reply, "unreadcommentcount"));
}

void QBIPadLuntanViewController::reloadTable() {
    m_tables[1]->reloadData();
    m_tables[3]->reloadData();
}

void QBIPadLuntanViewController::requestFinished(pf::HttpRequest& request) {
    const int list = static_cast<int>(request.tag());
    // Rejects tags outside the lists and any request that is no longer the one stored for its
    // list, such as one replaced by a page 1 refresh.
    if (list < 0 || list >= kLists || m_listRequests[static_cast<size_t>(list)].get() != &request) return;
    // Holds a reference so clearing the slot cannot free the request while its own callback is
    // still running.
    auto kept = request.shared_from_this();
    m_listRequests[static_cast<size_t>(list)].reset();
    // The spinner stops before parsing, whatever the result. Result "1000" fills the rows, "1010"
    // shows the login-expired toast, and any other result changes nothing else.
    refreshDone(list);
    const auto reply = pf::parseJSON(request.responseString());
    const std::optional<std::string> result = reply ? QBServer::resultText(*reply) : std::nullopt;
    if (result == "1000") parseWithIndex(list, *reply);
    else if (result == "1010") showToast(kLoginExpired);
}

void QBIPadLuntanViewController::requestFailed(pf::HttpRequest& request) {
    const int list = static_cast<int>(request.tag());
    if (list < 0 || list >= kLists || m_listRequests[static_cast<size_t>(list)].get() != &request) return;
    // Same stale-request check and keep-alive as requestFinished; a failure adds a toast, and the
    // rows stay as they were.
    auto kept = request.shared_from_this();
    m_listRequests[static_cast<size_t>(list)].reset();
    pf::devLog("forum list " + std::to_string(list) + " failed");
    showToast(kNoNetwork);
    refreshDone(list);
}

// Clears the list's refreshing flag and lets its header restore the table's inset. The shared
// loading overlay is hidden whichever list finished.
void QBIPadLuntanViewController::refreshDone(int index) {
    if (index < 0 || index >= kLists) return;
    const auto at = static_cast<size_t>(index);
    m_refreshing[at] = false;
    m_headers[at]->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_tables[at]);
    hideLoadingView();
}

void QBIPadLuntanViewController::parseWithIndex(int index, const pf::Value& reply) {
    if (index < 0 || index >= kLists) return;
    const auto at = static_cast<size_t>(index);
    const pf::Value& entries = pf::member(reply, index == 3 ? "letterlist" : "topiclist");
    // Entries are read from "letterlist" for list 3 and from "topiclist" otherwise. A missing or
    // non-array field counts as zero entries.
    const size_t n = pf::isArray(entries) ? pf::count(entries) : 0;
    auto& table = *m_tables[at];
    // An empty page shows a no-data toast inside the table and leaves both the rows and the page
    // number untouched.
    if (n == 0) {
        auto toast = CustomAlertView::initWithFrame({0, 150, table.frame().width(), 40}, kNoData);
        table.addSubview(toast);
        toast->show();
        return;
    }
    auto& data = m_rows[at];
    // Page 1 replaces the rows and later pages append. The counter then names the next page, so
    // ten entries on page 2 add ten rows and leave the counter at 3.
    if (m_pageArray[at] == 1) data.clear();
    ++m_pageArray[at];
    for (size_t i = 0; i < n; ++i) data.push_back(pf::element(entries, i));
    table.reloadData();
    // After a successful edit, the first non-empty parse reopens the detail panel for the row last
    // opened in the front list, if that row still exists.
    if (!m_editSuccess) return;
    m_editSuccess = false;
    const auto& shown = m_rows[static_cast<size_t>(m_front)];
    if (m_indexOfRow >= 0 && static_cast<size_t>(m_indexOfRow) < shown.size()) {
        auto& visible = *m_tables[static_cast<size_t>(m_front)];
        tableViewDidSelectRowAtIndexPath(visible, pf::IndexPath{0, m_indexOfRow});
    }
}

// The toast spans the full view width at kToastY.
void QBIPadLuntanViewController::showToast(const std::string& text) {
    auto root = view();
    auto toast = CustomAlertView::initWithFrame({0, kToastY, root->frame().width(), 60}, text);
    root->addSubview(toast);
    toast->show();
}

void QBIPadLuntanViewController::showDialog(const std::string& text) {
    QBAlertView::initWithText(text, "确定", std::nullopt)->show();
}

void QBIPadLuntanViewController::showLoadingView() {
    // Brought to the front because toasts and tables may have been added above it since it was
    // created.
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void QBIPadLuntanViewController::hideLoadingView() { m_loadingView->setHidden(true); }

void QBIPadLuntanViewController::showDeletingView() {
    view()->bringSubviewToFront(m_deletingView.get());
    m_deletingView->setHidden(false);
}

void QBIPadLuntanViewController::hideDeletingView() { m_deletingView->setHidden(true); }

// MARK: Refresh, paging and the timer

void QBIPadLuntanViewController::refresh() {
    // Pull-to-refresh on the front list. Resetting the page to 1 makes requestList cancel any
    // running request and replace the rows. Lists 1 and 3 also refresh their counters.
    const int list = m_front;
    showLoadingView();
    m_pageArray[static_cast<size_t>(list)] = 1;
    slideTo(listX(list), false);
    requestList(list);
    if (list == 1 || list == 3) requestMarkData();
}

void QBIPadLuntanViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    // After the base handling, the marker is pinned back under the front list's button on every
    // scroll.
    TopicTablesScreen::scrollViewDidScroll(scrollView);
    if (m_slideView) slideTo(listX(m_front), false);
}

void QBIPadLuntanViewController::loadMore(pf::ScrollView&) {
    const int list = m_front;
    // The page under way is appended first; asking it again would append it twice.
    if (isRequesting(list)) return;
    showLoadingView();
    requestList(list);
}

// Timer callback. It acts only when signed in with list 1 or 3 in front, and reloads page 1 of
// that list.
void QBIPadLuntanViewController::uploadLastMessage() {
    if (!WDUserManager::isLogin()) return;
    const int list = m_front;
    if (list != 1 && list != 3) return;
    m_pageArray[static_cast<size_t>(list)] = 1;
    requestList(list);
}

// MARK: Login and logout

void QBIPadLuntanViewController::resetList(int list, bool loading) {
    // Cancels the list's request, empties its rows, and sets the page to 1 when loading or to 0
    // when not. A list that is not loading gets its header set to normal and its inset and offset
    // cleared.
    const auto at = static_cast<size_t>(list);
    if (auto& running = m_listRequests[at]) {
        running->setDelegate({});
        running->cancel();
        running.reset();
    }
    m_pageArray[at] = loading ? 1 : 0;
    m_rows[at].clear();
    auto& table = *m_tables[at];
    if (loading) {
        startLoading(list);
    } else {
        m_refreshing[at] = false;
        m_headers[at]->setState(NIVRefreshTableHeaderView::kNormal);
        table.setContentInset({});
        table.setContentOffset({0, 0});
    }
    table.reloadData();
}

void QBIPadLuntanViewController::userLoginSuccess() {
    // List 0 is left as it is; only the user's own lists are reset into loading and requested
    // again, along with the counters.
    for (int list = 1; list < kLists; ++list) resetList(list, true);
    requestAlreadyPublish();
    requestMyComment();
    requestSixin();
    requestMarkData();
}

void QBIPadLuntanViewController::userLogoutSuccess() {
    // The previous user's letters go with the other two lists of their own.
    for (int list = 1; list < kLists; ++list) resetList(list, false);
    // The user's lists are now empty, so the screen goes back to all topics, and both counters
    // return to a hidden "(0)".
    changeShowWithIndex(0);
    for (const auto& label : {m_publishedLabel, m_unReadSixinLabel}) {
        label->setText("(0)");
        label->setHidden(true);
    }
}

// MARK: Rows

int QBIPadLuntanViewController::tableViewNumberOfRowsInSection(pf::TableView& tableView, int) {
    // The table's tag picks the rows; a tag outside the lists gives an empty table.
    const int tag = tableView.tag();
    if (tag < 0 || tag >= kLists) return 0;
    return static_cast<int>(m_rows[static_cast<size_t>(tag)].size());
}

// The tag picks the cell and info type. A row past the data gets the null JSON value, so the cell
// is built from an empty entry rather than reading out of range.
std::shared_ptr<pf::TableViewCell>
QBIPadLuntanViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    const int tag = tableView.tag();
    if (tag < 0 || tag >= kLists) return pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
    const auto& data = m_rows[static_cast<size_t>(tag)];
    const pf::Value& entry = indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < data.size()
                                 ? data[static_cast<size_t>(indexPath.row)]
                                 : pf::nullJSONValue();
    switch (tag) {
    case 0: {
        auto cell = HuaTiTableViewCell::cellWithTableView(tableView);
        cell->setInfo(HuaTiInfo::infoWithDict(entry));
        return cell;
    }
    case 1: {
        auto cell = FaBiaoTableViewCell::cellWithTableView(tableView);
        cell->setInfo(FabiaoInfo::infoWithDict(entry));
        return cell;
    }
    case 2: {
        auto cell = HuiFuTableViewCell::cellWithTableView(tableView);
        cell->setInfo(HuiFuInfo::infoWithDict(entry));
        return cell;
    }
    default: {
        auto cell = SixinTableViewIpadCell::cellWithTableView(tableView);
        cell->setInfo(SixinInfo::infoWithDict(entry));
        return cell;
    }
    }
}

double QBIPadLuntanViewController::tableViewHeightForRowAtIndexPath(pf::TableView& tableView,
                                                                    const pf::IndexPath& indexPath) {
    const int tag = tableView.tag();
    if (tag < 0 || tag >= kLists) return pf::TableView::kDefaultRowHeight;
    const auto& data = m_rows[static_cast<size_t>(tag)];
    const pf::Value& entry = indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < data.size()
                                 ? data[static_cast<size_t>(indexPath.row)]
                                 : pf::nullJSONValue();
    // Published and replied rows are measured from their content; topic and letter rows use fixed
    // heights.
    switch (tag) {
    case 0: return kTopicRowHeight;
    case 1: return QBCalculateSizeTool::calculateFabiaoCellHeightWithDict(entry);
    case 2: return QBCalculateSizeTool::calculateHuifuCellHeightWithDict(entry);
    default: return kLetterRowHeight;
    }
}

void QBIPadLuntanViewController::tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    // Rows are taken from the front list rather than from the tapped table's tag; only the front
    // table is visible.
    const auto& data = m_rows[static_cast<size_t>(m_front)];
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= data.size()) return;
    if (m_front == 3) openLetterPanel(indexPath.row);
    else openTopicPanel(indexPath.row);
}

// MARK: Deleting an own topic

void QBIPadLuntanViewController::deleteTopicWithTopicDict(const pf::Value& topic, int row) {
    // The published list is made the front list and the marker is moved under it before the base
    // class sends the deletion; deletionAnswered receives the outcome.
    m_front = 1;
    setSlideViewFrame();
    showDeletingView();
    sendDeletion(topic, row, luntanUserId());
}

void QBIPadLuntanViewController::deletionAnswered(Deletion outcome, const std::string& response) {
    hideDeletingView();
    switch (outcome) {
    // A network failure returns at once, so markerBackLater is not scheduled in this case.
    case Deletion::Failed: showDialog("删帖失败，请检查网络连接"); return;
    case Deletion::Refused:
        // Only the first 200 characters of the server's answer are logged.
        pf::devLog("forum deletion answered: " + response.substr(0, 200));
        showDialog("删帖失败");
        break;
    case Deletion::Done:
        m_front = 1;
        showDialog("删帖成功");
        break;
    }
    markerBackLater();
}

// MARK: Panels

void QBIPadLuntanViewController::openLetterPanel(int row) {
    // Opens a letter conversation over the key window. Any earlier conversation view and cover are
    // removed first, so at most one of each is on screen. Tapping the cover closes the
    // conversation, and the close callback then refreshes letters and counters.
    const auto& data = m_rows[3];
    auto window = pf::Application::shared().keyWindow();
    if (!window || row < 0 || static_cast<size_t>(row) >= data.size()) return;
    const SixinInfo user = SixinInfo::infoWithDict(data[static_cast<size_t>(row)]);
    if (m_directViewController) {
        if (auto old = m_directViewController->viewIfLoaded()) old->removeFromSuperview();
        m_directViewController.reset();
    }
    auto self = sharedSelf<QBIPadLuntanViewController>();
    if (m_coverView) m_coverView->removeFromSuperview();
    // On a pad the cover is a fixed 1024 by 768 rectangle; elsewhere it uses the window bounds.
    const pf::Rect screen = pf::isPad() ? pf::Rect{0, 0, 1024, 768} : window->bounds();
    m_coverView = overlay::cover(screen, "luntanCover", self, &QBIPadLuntanViewController::tapGR);
    window->addSubview(m_coverView);

    // The view is made before the type is set, so the panel keeps the narrower width.
    m_directViewController = WDDirectMessagesViewController::create();
    auto panel = m_directViewController->view();
    window->addSubview(panel);
    const pf::Rect f = panel->frame();
    // The panel is right-aligned on the screen: with a 1024-point screen and a 400-point panel, x
    // becomes 624. Its y and size are kept.
    panel->setFrame({screen.width() - f.width(), f.y(), f.width(), f.height()});
    m_directViewController->setType(1);
    m_directViewController->setUser(user);
    m_directViewController->setDelegate(std::static_pointer_cast<WDDirectMessagesViewControllerDelegate>(self));
    std::weak_ptr<WDDirectMessagesViewController> weakConversation = m_directViewController;
    // The conversation loads its data only after the fade-in, and only if it still exists.
    overlay::fadeIn(panel, kFadeDuration, [weakConversation] {
        if (auto c = weakConversation.lock()) c->reloadData();
    });
}

void QBIPadLuntanViewController::tapGR() {
    // Routes a cover tap through the conversation's own close button, so closing always follows
    // one path.
    if (m_directViewController) m_directViewController->closeButtonClick();
}

void QBIPadLuntanViewController::directMessagesViewControllerClose(WDDirectMessagesViewController&) {
    // Fades the cover out, then reloads the counters and page 1 of the letters list, since reading
    // may have changed both.
    if (m_coverView) overlay::fadeOutAndRemove(m_coverView, kFadeDuration);
    requestMarkData();
    m_pageArray[3] = 1;
    requestSixin();
}

// Shows the shared detail panel for a topic row, faded in from zero alpha inside the container.
// Letters never open here. The row is remembered in m_indexOfRow so a successful edit can reopen
// it.
void QBIPadLuntanViewController::openTopicPanel(int row) {
    const auto& data = m_rows[static_cast<size_t>(m_front)];
    auto container = hudong();
    if (!container || m_front == 3 || row < 0 || static_cast<size_t>(row) >= data.size()) return;
    pf::Analytics::shared().beginLogPageView("lumo_ipad_hudong_luntan_detail_in");
    pf::Analytics::shared().endLogPageView("lumo_ipad_hudong_luntan_detail_out");
    auto self = sharedSelf<QBIPadLuntanViewController>();
    auto panel = m_luntanDetail->view();
    panel->setAlpha(0);
    m_luntanDetail->setDataDictionary(data[static_cast<size_t>(row)]);
    m_luntanDetail->changUncommentcount();
    m_luntanDetail->reloadData();
    m_luntanDetail->setHudong(container);
    // The detail panel receives the front list number as its type.
    m_luntanDetail->setType(m_front);
    m_luntanDetail->setDelegate(std::static_pointer_cast<QBIPadLuntanDetailViewControllerDelegate>(self));
    container->view()->addSubview(panel);
    std::weak_ptr<pf::View> weakPanel = panel;
    pf::View::animate(kFadeDuration, [weakPanel] {
        if (auto p = weakPanel.lock()) p->setAlpha(1);
    });
    std::weak_ptr<QBIPadLuntanViewController> weak = self;
    // Picture taps inside the detail panel come back through showPicture; the weak capture keeps
    // the panel from holding this screen alive.
    m_luntanDetail->setImageTap([weak](const std::string& url, const std::shared_ptr<pf::Image>& image) {
        if (auto me = weak.lock()) me->showPicture(url, image);
    });
    m_indexOfRow = row;
}

// Shows a picture at a fixed 500-point height in a new overlay. Its width keeps the aspect ratio:
// an 800 by 400 image gives 500 / 400 * 800 = 1000. A missing image or a zero height returns
// early, which also avoids dividing by zero.
void QBIPadLuntanViewController::showPicture(const std::string& url, const pf::ImagePtr& image) {
    auto container = hudong();
    if (!container || !image || image->size().height <= 0) return;
    const pf::Size size = image->size();
    const double w = kLuntanPictureHeight / size.height * size.width;
    m_imageVC = WDImageViewController::create();
    auto overlay = m_imageVC->view();
    auto picture = pf::ImageView::create({0, 0, w, kLuntanPictureHeight});
    picture->setName("overlayImageView");
    picture->setUserInteractionEnabled(true);
    auto press = pf::LongPressGestureRecognizer::create();
    press->setMinimumPressDuration(kLuntanPressDuration);
    press->addTarget(sharedSelf<QBIPadLuntanViewController>(), &QBIPadLuntanViewController::longPressToDo);
    picture->addGestureRecognizer(press);
    m_imageVC->setImageView(picture);
    char width[64];
    // The width is sent to the server as a query suffix, for example "&width=1000.000000" from %f.
    std::snprintf(width, sizeof width, "&width=%f", w);
    picture->setImageWithURL(url + width);
    const pf::Rect b = overlay->bounds();
    // Centred within the overlay's bounds.
    picture->setCenter({b.x() + b.width() / 2, b.y() + b.height() / 2});
    overlay->addSubview(picture);
    overlay->setAlpha(0);
    container->view()->addSubview(overlay);
    std::weak_ptr<pf::View> weakOverlay = overlay;
    pf::View::animate(kFadeDuration, [weakOverlay] {
        if (auto o = weakOverlay.lock()) o->setAlpha(1);
    });
}

void QBIPadLuntanViewController::longPressToDo(pf::GestureRecognizer& recognizer) {
    // Reacts only when the press begins, so one long press raises one prompt.
    if (recognizer.state() != pf::GestureState::Began) return;
    std::weak_ptr<WDImageViewController> weakOverlay = m_imageVC;
    auto alert = QZAlertView::initWithText("下载此张图片", "确定", std::string("取消"));
    alert->setLeftBlock([weakOverlay] {
        auto overlay = weakOverlay.lock();
        // The save runs only if the overlay and its image view still exist when the prompt is
        // confirmed; the result message goes to the overlay if it is still alive.
        if (!overlay || !overlay->imageView()) return;
        pf::PhotoAlbum::shared().saveImage(overlay->imageView()->image(),
                                           [weakOverlay](const std::optional<pf::PhotoAlbumError>& error) {
                                               if (auto o = weakOverlay.lock())
                                                   o->showWithStr(error ? "保存图片失败" : "保存图片成功");
                                           });
    });
    alert->show();
}

// Opens the shared composer in new-post mode inside the container, faded in from zero alpha.
void QBIPadLuntanViewController::openComposer() {
    auto container = hudong();
    if (!container) return;
    pf::Analytics::shared().beginLogPageView("lumo_ipad_hudong_luntan_post_in");
    pf::Analytics::shared().endLogPageView("lumo_ipad_hudong_luntan_post_out");
    auto panel = m_postVC->view();
    panel->setAlpha(0);
    m_postVC->setHudong(container);
    m_postVC->setIsEdit(false);
    container->view()->addSubview(panel);
    std::weak_ptr<pf::View> weakPanel = panel;
    pf::View::animate(kFadeDuration, [weakPanel] {
        if (auto p = weakPanel.lock()) p->setAlpha(1);
    });
}

void QBIPadLuntanViewController::writeButtonClick() {
    // Posting needs a signed-in user; without one, only the login prompt is shown.
    if (askLogin("您需要登录才能发表帖子")) return;
    openComposer();
}

void QBIPadLuntanViewController::ipadLuntanDetailViewControllerClickEditBtnWithDict(const pf::Value& topic) {
    // openComposer switches the composer to non-edit mode, so the topic is loaded into it
    // afterwards.
    openComposer();
    m_postVC->editPostViewWithDict(topic);
}

void QBIPadLuntanViewController::praiseSuccess() {
    // A praise can change all topics and replied topics, so both reload from page 1.
    m_pageArray[0] = 1;
    m_pageArray[2] = 1;
    requestAll();
    requestMyComment();
}

void QBIPadLuntanViewController::postSuccess() {
    // A new post appears in all topics and in the user's published list, so both reload from page
    // 1, along with the counters.
    m_pageArray[0] = 1;
    m_pageArray[1] = 1;
    requestAll();
    requestAlreadyPublish();
    requestMarkData();
}

void QBIPadLuntanViewController::editPostSuccess() {
    // Sets the flag that parseWithIndex uses to reopen the edited topic once the published list
    // reloads.
    m_editSuccess = true;
    m_pageArray[1] = 1;
    requestAlreadyPublish();
    requestMarkData();
}

// Clears the flag so a later reload does not reopen a topic.
void QBIPadLuntanViewController::cancelPost() { m_editSuccess = false; }
