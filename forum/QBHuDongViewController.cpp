/*
 * Runs the forum interaction screen: four lists side by side (all topics, own topics, own replies,
 * private letters) under a segmented title bar, with each list indexed 0 to 3 and its table tagged
 * 1 to 4. Every request goes through requestTopics, which counts it in m_inFlight and routes the
 * answer to answered or the failure to failed. These clear the refresh state, report result codes
 * with toasts, and replace or append rows depending on m_isLoadMore. m_page and m_isLoadMore are
 * shared by all lists, so each request path sets them just before sending. A repeating timer, the
 * account notifications and the segment buttons all lead into the same request calls.
 */
#include "forum/QBHuDongViewController.h"

#include "account/AccountNotifications.h"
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
#include "forum/QBLunTanDetailViewController.h"
#include "forum/QBLunTanMeViewController.h"
#include "forum/QBLunTanPostViewController.h"
#include "messages/SiXinTableViewCell.h"
#include "messages/SixinInfo.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetric.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/QBIPhoneTabbar.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QZAlertView.h"
#include "widgets/ReplyTexts.h"
#include "widgets/TableRows.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace {

// The tab index that the login prompt's confirm choice jumps to.
constexpr int kHudongMeTab = 4;
// The empty-band texts, segment titles and button names are all indexed by list, 0 to 3.
constexpr const char* kHudongBandTexts[QBHuDongViewController::kLists] = {"目前没有任何帖子", "您还没有发过任何帖子",
                                                                          "您还没有进行任何回复", "您还未进行私信聊天"};
constexpr const char* kHudongSegmentTitles[QBHuDongViewController::kLists] = {"话题", "已发表", "我回复", "私信"};
constexpr const char* kHudongSegmentNames[QBHuDongViewController::kLists] = {"huatiButton", "fabiaoButton",
                                                                             "huifuButton", "sixinButton"};

// The numeric form of the stored user id, sent as currentuserid and with deletions.
int64_t hudongUserId() { return pf::integer(WDUserManager::getUserID()); }

// Posts the centre notification with its flag set to "YES"; it goes out before pages are pushed.
void hudongPostCenter() {
    pf::Value info = pf::Value::object();
    info[AppDelegate::kIsCenterNotification] = "YES";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

} // namespace

// Hands the list count and the swipe action title to the shared table screen, and marks list 1,
// the published topics, as the screen's own list.
QBHuDongViewController::QBHuDongViewController(Token token) : TopicTablesScreen(token, kLists, "删除") {
    m_ownList = 1;
}

QBHuDongViewController::~QBHuDongViewController() {
    // Stops the repeating timer and drops every observer registered under the single token.
    if (m_refreshTimer) m_refreshTimer->invalidate();
    pf::NotificationCenter::defaultCenter().removeObserver(m_observerToken.get());
}

std::shared_ptr<QBHuDongViewController> QBHuDongViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBHuDongViewController>(nibName);
}

double QBHuDongViewController::screenWidth() const { return pf::Environment::current().device().screenWidth; }
double QBHuDongViewController::screenHeight() const { return pf::Environment::current().device().screenHeight; }

// Table tags run from 1 to 4; any other tag maps to list 0.
int QBHuDongViewController::listOfTag(int tag) { return tag >= 1 && tag <= kLists ? tag - 1 : 0; }

// The screen is busy while any list has a request out or a deletion is pending.
bool QBHuDongViewController::isBusy() const {
    return std::any_of(m_inFlight.begin(), m_inFlight.end(), [](int n) { return n > 0; }) || deletionsUnderWay();
}

// MARK: Start-up

void QBHuDongViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    view()->setBackgroundColor(pf::Color::whiteColor());
    // Observers capture a weak pointer, so a notification that arrives after the screen is gone
    // does nothing.
    std::weak_ptr<QBHuDongViewController> weak = sharedSelf<QBHuDongViewController>();
    auto& center = pf::NotificationCenter::defaultCenter();
    // On logout every list is emptied and reloaded, so no rows from the signed-out user stay
    // visible; the null check covers tables that are not built yet.
    center.addObserver(m_observerToken, AccountNotifications::kPhoneLogout, [weak](const pf::Notification&) {
        auto me = weak.lock();
        if (!me) return;
        for (int i = 0; i < kLists; ++i) {
            me->m_rows[static_cast<size_t>(i)].clear();
            if (me->m_tables[static_cast<size_t>(i)]) me->m_tables[static_cast<size_t>(i)]->reloadData();
        }
    });
    center.addObserver(m_observerToken, QBIPhoneTabbar::kIsChangliaoNotification, [weak](const pf::Notification&) {
        auto me = weak.lock();
        // Moves the timer's next fire date far into the future, pausing refreshes until
        // viewWillAppear sets it into the past again.
        if (me && me->m_refreshTimer) me->m_refreshTimer->setFireDate(pf::kDistantFuture);
    });
    // Lists are emptied and marked refreshing before the first requests go out, and the timer
    // starts only once the tables it reloads exist.
    loadData();
    requestData();
    loadSubviews();
    startTimer();
    center.addObserver(m_observerToken, WDDirectMessagesViewController::kJoinBlackNotification,
                       [weak](const pf::Notification&) {
                           if (auto me = weak.lock()) me->WDOtherSixinViewControllerIsJoinBlackList(nullptr, true);
                       });
}

void QBHuDongViewController::loadData() {
    for (auto& list : m_rows) list.clear();
    // Every list stays marked as refreshing until refreshDone clears it.
    m_refreshing.assign(kLists, true);
}

void QBHuDongViewController::requestData() {
    // Paging restarts at page 1; when signed out, only the general list is requested.
    m_page = 1;
    m_isLoadMore = false;
    requestLunTanData();
    if (!WDUserManager::isLogin()) return;
    requestfabiaoData();
    requesthuifuData();
    requestsixinData();
}

void QBHuDongViewController::buildTitleView() {
    const double w = screenWidth();
    auto self = sharedSelf<QBHuDongViewController>();
    m_hudongTitleView = pf::View::create({0, 0, w, 40});
    m_hudongTitleView->setName("hudongTitleView");
    // Four equal segments share the width left of the 60-point post button, so at 375 each is
    // 78.75 wide.
    const double s = (w - 60) / kLists;
    // Indexed like the lists, so button i selects list i.
    void (QBHuDongViewController::*actions[kLists])() = {
        &QBHuDongViewController::huati, &QBHuDongViewController::fabiao, &QBHuDongViewController::huifu,
        &QBHuDongViewController::sixin};
    for (int i = 0; i < kLists; ++i) {
        // Two points short of the title view, so the underline below them stays inside it.
        auto button = pf::Button::create(pf::ButtonType::Custom, {i * s, 0, s, 38});
        button->setName(kHudongSegmentNames[i]);
        button->setTitle(kHudongSegmentTitles[i]);
        button->setTitleColor(QBUtil::colorWithRed(64, 64, 64));
        button->titleLabel()->setFont(pf::Font::systemFont(16));
        button->addTarget(self, actions[i], pf::ControlEvent::TouchUpInside);
        m_hudongTitleView->addSubview(button);
        // The last segment button is kept because slideTo reads its frame to size the underline.
        if (i == kLists - 1) m_sixinBtn = button;
    }
    auto post = pf::Button::create(pf::ButtonType::Custom, {w - 60, 0, 60, 40});
    post->setName("fatieButton");
    post->setTitle("发帖");
    post->setTitleColor(QBUtil::colorWithRed(214, 62, 62));
    post->titleLabel()->setFont(pf::Font::systemFont(16));
    post->addTarget(self, &QBHuDongViewController::fatie, pf::ControlEvent::TouchUpInside);
    m_hudongTitleView->addSubview(post);
    // The underline starts under the first segment, 2 points high at y 38.
    m_hudongTitleMarkView = pf::View::create({0, 38, s, 2});
    m_hudongTitleMarkView->setName("hudongTitleMarkView");
    m_hudongTitleMarkView->setBackgroundColor(QBUtil::colorWithRed(214, 62, 62));
    m_hudongTitleView->addSubview(m_hudongTitleMarkView);
}

std::optional<pf::Rect> QBHuDongViewController::segmentTitleFrame(int segment) const {
    // Returns nothing until the title view is in a window, as well as for segments out of range.
    if (segment < 0 || segment >= kLists || !m_hudongTitleView || !m_hudongTitleView->window()) return std::nullopt;
    // The button is found by the name buildTitleView gave it.
    for (const auto& sub : m_hudongTitleView->subviews()) {
        const auto* button = dynamic_cast<const pf::Button*>(sub.get());
        if (!button || button->name() != kHudongSegmentNames[segment]) continue;
        // The title is drawn centred in its button, at its measured size.
        const pf::Size text = pf::TextMetric::size(button->currentTitle(), button->titleLabel()->font());
        const pf::Rect b = button->bounds();
        return button->convertRect({b.midX() - text.width / 2, b.midY() - text.height / 2, text.width, text.height},
                                   nullptr);
    }
    return std::nullopt;
}

void QBHuDongViewController::loadSubviews() {
    auto root = view();
    auto self = sharedSelf<QBHuDongViewController>();
    const double w = screenWidth();
    const double h = screenHeight();
    const double b = QBIPhoneTabbar::barHeight();
    // The list height is the screen height less the 55-point bar and the tab bar.
    const double l = h - 55 - b;

    m_bar = QBNavgationbar::initWithFrame({0, 15, w, 55});
    m_bar->setBackgroundColor(pf::Color::clear());
    buildTitleView();
    m_bar->addSubview(m_hudongTitleView);
    root->addSubview(m_bar);

    m_tabbar = QBIPhoneTabbar::initWithOriginY(h - b, QBIPhoneTabbar::kInteractionIndex);
    root->addSubview(m_tabbar);

    // One strip four screens wide holds the tables side by side; slideTo shifts it left by the
    // front index times the width.
    m_bottomView = pf::View::create({0, 55, kLists * w, l});
    m_bottomView->setName("bottomView");
    root->addSubview(m_bottomView);
    for (int i = 0; i < kLists; ++i) {
        const auto at = static_cast<size_t>(i);
        auto table = pf::TableView::create({i * w, 0, w, l}, pf::TableViewStyle::Plain);
        table->setName("hudongTable" + std::to_string(i));
        table->setBackgroundColor(QBUtil::colorWithRed(250, 250, 250));
        table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
        // Tag i+1 lets listOfTag map each table back to its list, leaving tag 0 for the check in
        // scrollViewDidEndDecelerating.
        table->setTag(i + 1);
        table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
        table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
        m_bottomView->addSubview(table);
        m_tables[at] = table;

        // The empty-list band sits inside the table, hidden until the row count or an empty answer
        // shows it.
        auto band = pf::View::create({0, 0, w, 60});
        band->setName("bgView" + std::to_string(i));
        band->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
        auto bandLabel = pf::Label::create({0, 20, w, 15});
        bandLabel->setFont(pf::Font::systemFont(16));
        bandLabel->setTextColor(QBUtil::colorWithRed(90, 90, 90));
        bandLabel->setTextAlignment(pf::TextAlignment::Center);
        bandLabel->setText(kHudongBandTexts[i]);
        band->addSubview(bandLabel);
        band->setHidden(true);
        table->addSubview(band);
        m_bgViewArray[at] = band;

        // The failure view covers its table's frame in the strip and is tagged with the list
        // index, not the table tag.
        auto failedView = QBRequesFailedView::initWithFrame(table->frame());
        failedView->setTag(i);
        failedView->setBackgroundColor(table->backgroundColor());
        failedView->setHidden(true);
        std::weak_ptr<QBHuDongViewController> weak = self;
        // Retry shows the loading bar and requests only that list again; when signed out, lists 1
        // to 3 are not requested.
        failedView->setRefreshButtonBlock([weak, i] {
            auto me = weak.lock();
            if (!me) return;
            me->showLoadingView(i);
            me->hideFailedView(i);
            if (i == 0) me->requestLunTanData();
            else if (WDUserManager::isLogin()) me->requestTopics(i);
        });
        m_bottomView->addSubview(failedView);
        m_requestFailedViewArray[at] = failedView;

        // Once per list built, as the tab always did.
        WDUserManager::requestMessage();

        // A loading bar covers the bottom 41 points of each list, offset by that list's position
        // in the strip.
        auto loading = QBLoadingView::initWithFrame({i * w, l - 41, w, 41});
        loading->setName("loadingView" + std::to_string(i));
        auto face = pf::ImageView::create({w / 2 - 61, 8, 22, 25});
        face->setImage(pf::Image::named("load_face_dark"));
        loading->addSubview(face);
        auto more = pf::Label::create({w / 2 - 27, 15, 100, 15});
        more->setText("加载更多...");
        more->setFont(pf::Font::systemFont(14));
        more->setTextColor(QBUtil::colorWithRed(126, 126, 126));
        loading->addSubview(more);
        loading->setHidden(true);
        m_bottomView->addSubview(loading);
        m_loadingViewArray[at] = loading;
    }
    // Each refresh header sits a full view height above its table's content, so pulling down
    // reveals it.
    const double v = root->frame().height();
    for (int i = 0; i < kLists; ++i) {
        auto header = NIVRefreshTableHeaderView::initWithFrame({0, -v, w, v});
        header->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
        header->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
        header->setState(2);
        header->refreshLastUpdatedDate();
        m_tables[static_cast<size_t>(i)]->addSubview(header);
        m_headers[static_cast<size_t>(i)] = header;
    }
}

void QBHuDongViewController::viewWillAppear(bool animated) {
    pf::ViewController::viewWillAppear(animated);
    // The full-screen frame is applied again each time the screen shows.
    view()->setFrame({0, 0, screenWidth(), screenHeight()});
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    // Signed in: the timer resumes by moving its fire date into the past, and the front list is
    // requested again from page 1.
    if (WDUserManager::isLogin()) {
        if (m_refreshTimer) m_refreshTimer->setFireDate(pf::kDistantPast);
        m_page = 1;
        m_isLoadMore = false;
        requestTopics(m_front);
        m_tables[static_cast<size_t>(m_front)]->reloadData();
        return;
    }
    // Signed out: the general list is forced to the front, because the other lists need a login.
    m_front = 0;
    m_page = 1;
    m_isLoadMore = false;
    requestLunTanData();
    m_tables[0]->reloadData();
    slideTo(0);
}

// MARK: Segments

bool QBHuDongViewController::needsLogin() {
    // Returns false at once when signed in; otherwise it shows a prompt and returns true so the
    // caller stops.
    if (WDUserManager::isLogin()) return false;
    auto alert = QZAlertView::initWithText(kLoginPrompt, "马上登录", std::string("暂不登录"));
    alert->setLeftBlock([] {
        // The left choice jumps to the account tab; no action is set for the other choice.
        if (auto app = AppDelegate::shared()) app->jumpToTabbarViewControllerWithIndex(kHudongMeTab);
    });
    alert->show();
    return true;
}

void QBHuDongViewController::huati() { chooseSegment(0); }
void QBHuDongViewController::fabiao() { chooseSegment(1); }
void QBHuDongViewController::huifu() { chooseSegment(2); }
void QBHuDongViewController::sixin() { chooseSegment(3); }

void QBHuDongViewController::chooseSegment(int index) {
    // The general list needs no login; the other three stop at the prompt without changing the
    // front list.
    if (index != 0 && needsLogin()) return;
    m_front = index;
    m_page = 1;
    m_isLoadMore = false;
    requestTopics(index);
    // The reload shows the rows already held while the request is out.
    m_tables[static_cast<size_t>(index)]->reloadData();
    slideTo(index);
}

void QBHuDongViewController::slideTo(int index) {
    const double w = screenWidth();
    std::weak_ptr<pf::View> strip = m_bottomView;
    std::weak_ptr<pf::View> mark = m_hudongTitleMarkView;
    // All segments are the same size, so the last one's frame gives the underline's width and y.
    const pf::Rect button = m_sixinBtn->frame();
    // Weak captures let the animation do nothing if the views are gone.
    pf::View::animate(kSlideDuration, [strip, mark, index, w, button] {
        if (auto s = strip.lock()) {
            const pf::Rect f = s->frame();
            // List 2 at width 375 puts the strip at x -750.
            s->setFrame({-index * w, f.y(), f.width(), f.height()});
        }
        // The underline moves to the index times the segment width, just below the 38-point
        // buttons.
        if (auto m = mark.lock()) m->setFrame({index * button.width(), button.height(), button.width(), 2});
    });
}

void QBHuDongViewController::fatie() {
    // Posting needs a login; the centre notification goes out before the post page is pushed.
    if (needsLogin()) return;
    hudongPostCenter();
    auto post = QBLunTanPostViewController::initWithNibName("QBLunTanPostViewController");
    if (auto nav = navigationController()) nav->pushViewController(post, true);
}

// MARK: Requests

void QBHuDongViewController::requestLunTanData() { requestTopics(0); }
void QBHuDongViewController::requestfabiaoData() { requestTopics(1); }
void QBHuDongViewController::requesthuifuData() { requestTopics(2); }

void QBHuDongViewController::requestsixinData() {
    std::weak_ptr<QBHuDongViewController> weak = sharedSelf<QBHuDongViewController>();
    // Counted before sending so isBusy sees the request; answered and failed count it back down.
    ++m_inFlight[3];
    // Letters come from their own endpoint, paged with the same shared m_page as the topic lists.
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL("GetMyLetterList"),
        QBParams{{"currentuserid", pf::text(WDUserManager::getUserID())},
                 {"pkey", WDUserManager::getUserPkey().value_or("")},
                 {"pagesize", std::to_string(kPageSize)},
                 {"pageno", m_page}},
        [weak](const pf::Value& reply) {
            if (auto me = weak.lock()) me->answered(3, reply);
        },
        [weak](const pf::HttpError&) {
            if (auto me = weak.lock()) me->failed(3);
        });
}

void QBHuDongViewController::requestTopics(int list) {
    // List 3, the private letters, has its own request.
    if (list == 3) {
        requestsixinData();
        return;
    }
    // Every topic list sends method, page, size and user id; lists 1 and 2 also send the user as
    // sid, with type "0" for published and "1" for replied.
    QBParams params{{"method", "topic"},
                    {"pageno", m_page},
                    {"pagesize", std::to_string(kPageSize)},
                    {"currentuserid", hudongUserId()}};
    if (list != 0) {
        params.emplace_back("sid", pf::text(WDUserManager::getUserID()));
        params.emplace_back("type", list == 1 ? "0" : "1");
    }
    params.emplace_back("versiontype", "2");
    std::weak_ptr<QBHuDongViewController> weak = sharedSelf<QBHuDongViewController>();
    // Counted in the same way as letters before the request is sent.
    ++m_inFlight[static_cast<size_t>(list)];
    WDHttpTool::GetWithUrlString(
        QBServer::contentURL("topic"), params,
        [weak, list](const pf::Value& reply) {
            if (auto me = weak.lock()) me->answered(list, reply);
        },
        [weak, list](const pf::HttpError&) {
            if (auto me = weak.lock()) me->failed(list);
        });
}

void QBHuDongViewController::refreshDone(int n) {
    // n is a table tag from 1 to 4; anything else maps to list 0.
    const int list = n >= 1 && n <= kLists ? n - 1 : 0;
    const auto at = static_cast<size_t>(list);
    m_refreshing[at] = false;
    // Tells the header its pull-to-refresh has finished and hides the loading bar.
    if (m_headers[at]) m_headers[at]->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_tables[at]);
    if (m_loadingViewArray[at]) m_loadingViewArray[at]->setHidden(true);
}

void QBHuDongViewController::answered(int list, const pf::Value& reply) {
    const auto at = static_cast<size_t>(list);
    // The guard keeps an extra answer from driving the count below zero.
    if (m_inFlight[at] > 0) --m_inFlight[at];
    // The refresh state ends whatever the result code is.
    refreshDone(list + 1);
    const int64_t code = QBServer::resultCode(reply);
    // Any code other than success shows a toast and leaves the rows untouched.
    if (code != QBServer::kResultSuccess) {
        if (code == QBServer::kResultUserNotExist) showToast("用户存在");
        else if (code == QBServer::kResultLoginExpired) showToast("用户登录过期");
        else if (list != 3) showToast("用户登录过期");
        else if (code == 9999) showToast(ReplyTexts::kNetworkUnreachable);
        return;
    }
    // Letters arrive under letterlist and topics under topiclist; a missing or non-array value
    // counts as 0 entries.
    const pf::Value& entries = pf::member(reply, list == 3 ? "letterlist" : "topiclist");
    const size_t n = pf::isArray(entries) ? pf::count(entries) : 0;
    auto& data = m_rows[at];
    auto& table = *m_tables[at];
    auto& header = *m_headers[at];
    // An empty next page keeps the rows and shows the no-more toast.
    if (n == 0 && m_isLoadMore) {
        header.nivRefreshScrollViewDataSourceDidFinishedLoading(table);
        showToast(kNoMore);
        return;
    }
    // An empty first page clears the list; the band is shown here only for lists 1 to 3, and only
    // when that list is in front.
    if (n == 0) {
        data.clear();
        table.reloadData();
        header.nivRefreshScrollViewDataSourceDidFinishedLoading(table);
        if (list != 0 && list == m_front) m_bgViewArray[at]->setHidden(false);
        return;
    }
    // A first page replaces the rows and a next page appends: a first page of 10 followed by a
    // second page of 10 gives 20 rows, with before at 10.
    if (!m_isLoadMore) data.clear();
    const size_t before = data.size();
    for (size_t i = 0; i < n; ++i) data.push_back(pf::element(entries, i));
    // Hands the table the old and the new row counts.
    TableRows::show(table, before, data.size());
}

void QBHuDongViewController::failed(int list) {
    const auto at = static_cast<size_t>(list);
    if (m_inFlight[at] > 0) --m_inFlight[at];
    refreshDone(list + 1);
    // Every transport failure shows the unreachable toast; the rows stay as they were.
    showToast(ReplyTexts::kNetworkUnreachable);
}

void QBHuDongViewController::showToast(const std::string& text) {
    const double w = screenWidth();
    std::shared_ptr<CustomAlertView> toast;
    // The toast's place follows its text: the unreachable toast goes under the bar, no-more sits
    // above the tab bar, and any other text gets the full screen.
    if (text == ReplyTexts::kNetworkUnreachable) toast = CustomAlertView::initWithFrame({0, 55, w, 46}, 0, text);
    else if (text == kNoMore)
        toast = CustomAlertView::initWithFrame({0, screenHeight() - QBIPhoneTabbar::barHeight() - 40, w, 61}, 1, text);
    else toast = CustomAlertView::initWithFrame({0, 0, w, screenHeight()}, 3, text);
    view()->addSubview(toast);
    toast->show();
}

void QBHuDongViewController::showLoadingView(int list) {
    // Lists out of range are ignored.
    if (list < 0 || list >= kLists) return;
    const auto& loading = m_loadingViewArray[static_cast<size_t>(list)];
    // Raised above the strip's other views before it shows.
    m_bottomView->bringSubviewToFront(loading.get());
    loading->setHidden(false);
}

void QBHuDongViewController::hideFailedView(int list) {
    if (list < 0 || list >= kLists) return;
    m_requestFailedViewArray[static_cast<size_t>(list)]->setHidden(true);
}

// MARK: Timer

void QBHuDongViewController::startTimer() {
    std::weak_ptr<QBHuDongViewController> weak = sharedSelf<QBHuDongViewController>();
    // A repeating timer; the weak capture keeps it from reaching a released screen.
    m_refreshTimer = pf::Environment::current().runLoop().scheduleTimer(kRefreshInterval, true, [weak](pf::Timer&) {
        if (auto me = weak.lock()) me->uploadLastMessage();
    });
}

void QBHuDongViewController::uploadLastMessage() {
    if (!WDUserManager::isLogin()) return;
    // Only published topics and letters are requested again; the other lists are just reloaded.
    if (m_front == 1 || m_front == 3) {
        m_page = 1;
        m_isLoadMore = false;
        requestTopics(m_front);
    }
    // While signed in, the front table reloads on every tick.
    m_tables[static_cast<size_t>(m_front)]->reloadData();
}

// MARK: Paging

void QBHuDongViewController::loadMore(pf::ScrollView& scrollView) {
    // The scroll view's tag picks the list to page.
    const int list = listOfTag(scrollView.tag());
    // A second request of the same page would append it twice.
    if (isRequesting(list)) return;
    hideFailedView(list);
    showLoadingView(list);
    // The page goes up before the request, and m_isLoadMore makes the answer append.
    ++m_page;
    m_isLoadMore = true;
    requestTopics(list);
}

void QBHuDongViewController::refresh() {
    // Pull-to-refresh restarts the front list at page 1, replacing its rows.
    m_page = 1;
    m_isLoadMore = false;
    requestTopics(m_front);
}

// MARK: Rows

int QBHuDongViewController::tableViewNumberOfRowsInSection(pf::TableView& tableView, int) {
    const auto at = static_cast<size_t>(listOfTag(tableView.tag()));
    const int rows = static_cast<int>(m_rows[at].size());
    // Every row-count query also keeps the empty band in step: it shows at 0 rows and hides
    // otherwise.
    if (m_bgViewArray[at]) m_bgViewArray[at]->setHidden(rows != 0);
    return rows;
}

std::shared_ptr<pf::TableViewCell>
QBHuDongViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) {
    const int tag = tableView.tag();
    const auto& data = m_rows[static_cast<size_t>(listOfTag(tag))];
    // A row past the end of the data gets the null value, so it still builds a record to show.
    const pf::Value& entry = indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < data.size()
                                 ? data[static_cast<size_t>(indexPath.row)]
                                 : pf::nullJSONValue();
    const double w = screenWidth();
    switch (tag) {
    // The cases follow the table tags, 1 to 4, not the list index.
    case 1: {
        auto cell = std::dynamic_pointer_cast<HuaTiTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier("HuaTiTableViewCell"));
        if (!cell) {
            cell = HuaTiTableViewCell::create("HuaTiTableViewCell", w);
            cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        }
        cell->setInfo(HuaTiInfo::infoWithDict(entry));
        // The separator moves to the row's bottom, using the same height the delegate reports, 85
        // here.
        const double h = tableViewHeightForRowAtIndexPath(tableView, indexPath);
        cell->lineView()->setFrame({0, h - 1, w, 1});
        return cell;
    }
    case 2: {
        auto cell = std::dynamic_pointer_cast<FaBiaoTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier("FaBiaoTableViewCell"));
        if (!cell) {
            cell = FaBiaoTableViewCell::create("FaBiaoTableViewCell", w);
            cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        }
        cell->setInfo(FabiaoInfo::infoWithDict(entry));
        return cell;
    }
    case 3: {
        auto cell = std::dynamic_pointer_cast<HuiFuTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier("HuiFuTableViewCell"));
        if (!cell) {
            cell = HuiFuTableViewCell::create("HuiFuTableViewCell", w);
            cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
            // New replied rows get the grey background, which setSelected uses as the selected
            // colour.
            cell->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
        }
        cell->setInfo(HuiFuInfo::infoWithDict(entry));
        return cell;
    }
    case 4: {
        auto cell = std::dynamic_pointer_cast<SiXinTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(SiXinTableViewCell::kIdentifier));
        if (!cell) {
            cell = SiXinTableViewCell::loadFromLayout(w);
            cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
            cell->setBackgroundColor(QBUtil::colorWithRed(250, 250, 250));
        }
        cell->setInfo(SixinInfo::infoWithDict(entry));
        return cell;
    }
    // Unknown tags get a plain empty cell.
    default: return pf::TableViewCell::create(pf::TableViewCellStyle::Default, "");
    }
}

double QBHuDongViewController::tableViewHeightForRowAtIndexPath(pf::TableView& tableView,
                                                                const pf::IndexPath& indexPath) {
    const int tag = tableView.tag();
    const auto& data = m_rows[static_cast<size_t>(listOfTag(tag))];
    const pf::Value& entry = indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < data.size()
                                 ? data[static_cast<size_t>(indexPath.row)]
                                 : pf::nullJSONValue();
    switch (tag) {
    case 1: return HuaTiTableViewCell::kHeight;
    // Published and replied rows are measured from the entry at the screen width, so the height
    // matches the layout setInfo builds.
    case 2: return FaBiaoTableViewCell::rowHeight(FabiaoInfo::infoWithDict(entry), screenWidth());
    case 3: return HuiFuTableViewCell::rowHeight(HuiFuInfo::infoWithDict(entry), screenWidth());
    case 4: return SiXinTableViewCell::kHeight;
    default: return pf::TableView::kDefaultRowHeight;
    }
}

void QBHuDongViewController::pushPage(const std::shared_ptr<pf::ViewController>& page) {
    // Every pushed page is preceded by the centre notification.
    hudongPostCenter();
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void QBHuDongViewController::tableViewDidSelectRowAtIndexPath(pf::TableView& tableView,
                                                              const pf::IndexPath& indexPath) {
    const int tag = tableView.tag();
    // Only the four list tags are handled, and rows outside the data do nothing.
    if (tag < 1 || tag > kLists) return;
    const auto& data = m_rows[static_cast<size_t>(tag - 1)];
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= data.size()) return;
    const pf::Value& entry = data[static_cast<size_t>(indexPath.row)];
    // Letters open a conversation with the entry's user; topics open the detail page.
    if (tag == 4) {
        auto conversation = WDDirectMessagesViewController::create();
        conversation->setUser(SixinInfo::infoWithDict(entry));
        conversation->setType(0);
        conversation->setIstype(1);
        pushPage(conversation);
        return;
    }
    auto detail = QBLunTanDetailViewController::initWithNibName("QBLunTanDetailViewController");
    detail->setInfoDictionary(entry);
    // Own topics also pass their row index as editnumber.
    if (tag == 2) {
        detail->setFabiaotType(1);
        detail->setEditnumber(indexPath.row);
    }
    pushPage(detail);
}

// MARK: Deleting an own topic

void QBHuDongViewController::deleteTopicWithTopicDict(const pf::Value& entry, int row) {
    // Brings list 1 to the front before the shared deletion request goes out with the user's id.
    m_front = 1;
    sendDeletion(entry, row, hudongUserId());
}

// The server's message text is ignored; each outcome has its own toast, and success keeps list 1
// in front.
void QBHuDongViewController::deletionAnswered(Deletion outcome, const std::string&) {
    switch (outcome) {
    case Deletion::Done:
        m_front = 1;
        showToast("删除成功!");
        break;
    case Deletion::Refused: showToast("删除失败!"); break;
    case Deletion::Failed: showToast("网络连接失败，请重试!"); break;
    }
}

// MARK: Operations nothing reaches

void QBHuDongViewController::WDOtherSixinViewControllerIsJoinBlackList(WDOtherSixinViewController*, bool joined) {
    // Only a join shows the toast, centred vertically in a 60-point band.
    if (!joined) return;
    auto toast =
        CustomAlertView::initWithFrame({0, (screenHeight() - 60) / 2, view()->frame().width(), 60}, "加入黑名单成功!!");
    view()->addSubview(toast);
    toast->show();
}

void QBHuDongViewController::enterLunTanMeViewControllerWithType(int type) {
    auto page = QBLunTanMeViewController::initWithNibName("QBLunTanMeViewController");
    page->setType(type);
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void QBHuDongViewController::initwithIndexBtn(int index, const pf::Value& marks) {
    const std::string count = std::to_string(static_cast<int32_t>(pf::integerAt(marks, "unreadlettercount")));
    // The width grows 7 points per character plus 7, so "12" gives 21.
    const double n = static_cast<double>(pf::utf16Length(count));
    // x is a fifth of the screen per tab index, less 30: index 3 at width 375 gives 195.
    m_markLabel = pf::Label::create({index * screenWidth() / 5 - 30, 2, 7 * n + 7, 14});
    m_markLabel->setName("markLabel");
    m_markLabel->setFont(pf::Font::systemFont(12));
    m_markLabel->setTextAlignment(pf::TextAlignment::Center);
    m_markLabel->setBackgroundColor(QBUtil::colorWithRed(255, 206, 11));
    m_markLabel->setClipsToBounds(true);
    m_markLabel->layer().setCornerRadius(7);
    // More than three characters, that is 1000 and up, show "..."; exactly "0" hides the mark.
    m_markLabel->setText(count.size() > 3 ? "..." : count);
    m_markLabel->setHidden(count == "0");
    m_tabbar->addSubview(m_markLabel);
}

void QBHuDongViewController::dataRequestFailed(int n) {
    if (n < 1 || n > kLists) return;
    const auto at = static_cast<size_t>(n - 1);
    // The failure view appears only over a list with no rows; a list with rows keeps them visible.
    if (m_rows[at].empty()) m_requestFailedViewArray[at]->setHidden(false);
}

void QBHuDongViewController::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
    // Only a scroll view tagged 0 is handled; the tables carry tags 1 to 4.
    if (scrollView.tag() != 0) return;
    // The offset divided by the screen width is truncated, so 760 at width 375 gives list 2.
    const int index = static_cast<int>(scrollView.contentOffset().x / screenWidth());
    if (index < 0 || index >= kLists) return;
    m_front = index;
    m_bar->changeCurrentSelectedIndex(index);
}
