/*
 * Runs the tablet status list. initWithNibName pairs it with a QBServiceManager, whose replies
 * arrive in requestDidFinished or requestDidFailed. m_paging chooses the page to send, and
 * afterReplyApplied, called after each reply, sends any refresh it held. Rows come from
 * m_dataArray through cellContent. A tap opens the detail or user panel; both are built once in
 * loadSubviews and added at alpha 0 to the host from hudong. Sign-in notifications from the
 * microblog manager show a short toast.
 */
#include "microblog/QBIPadWeiboListViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "data/QBServer.h"
#include "data/WDUserManager.h"
#include "microblog/QBWeiboInfoiPadViewController.h"
#include "microblog/QBWeiboiPadUserViewController.h"
#include "microblog/TabletWeiboActions.h"
#include "microblog/WeiboCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/QBWebViewWithImage.h"

#include <nlohmann/json.hpp>

QBIPadWeiboListViewController::~QBIPadWeiboListViewController() {
    // The delegate is cleared before cancel so that a cancelled request cannot call back into a
    // list being destroyed.
    if (m_serviceManager) {
        m_serviceManager->setDelegate({});
        m_serviceManager->cancel();
    }
    if (pf::Environment::exists()) pf::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QBIPadWeiboListViewController>
QBIPadWeiboListViewController::initWithNibName(const std::string& nibName) {
    auto list = pf::ViewController::fromLayout<QBIPadWeiboListViewController>(nibName);
    // The manager is made here rather than in the constructor because its delegate needs a
    // shared_ptr to the list, which exists only after construction.
    list->m_serviceManager = QBServiceManager::create();
    list->m_serviceManager->setDelegate(std::static_pointer_cast<QBServiceManagerDelegate>(list));
    return list;
}

// What the layout file holds: a white column as wide as the tablet rows.
void QBIPadWeiboListViewController::loadView() {
    setView(pf::View::create({0, 0, kWidth, kHeight}));
    view()->setBackgroundColor(pf::Color::whiteColor());
}

void QBIPadWeiboListViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    // The order matters. loadData clears the rows and registers observers, and loadSubviews builds
    // the table and loading view that send shows.
    loadData();
    loadSubviews();
    requestData();
}

void QBIPadWeiboListViewController::loadData() {
    auto& center = pf::NotificationCenter::defaultCenter();
    const auto observer = std::static_pointer_cast<const void>(sharedSelf<QBIPadWeiboListViewController>());
    std::weak_ptr<QBIPadWeiboListViewController> weak = sharedSelf<QBIPadWeiboListViewController>();
    // Each observer holds the list weakly, so a notification after the list is gone does nothing.
    center.addObserver(observer, QBSinaWeiboManager::kLoginFailedNotification, [weak](const pf::Notification&) {
        if (auto me = weak.lock()) me->sinaweiboDidLoginFailedNotification();
    });
    center.addObserver(observer, QBSinaWeiboManager::kUserNameFailedNotification, [weak](const pf::Notification&) {
        if (auto me = weak.lock()) me->sinaweiboReceivedUserNameFailedNotification();
    });
    center.addObserver(observer, QBSinaWeiboManager::kUserNameSuccessNotification, [weak](const pf::Notification& n) {
        if (auto me = weak.lock()) me->sinaweiboReceivedUserNameSuccessNotification(n.object);
    });
    clearRows();
    m_isRefreshing = true;
}

void QBIPadWeiboListViewController::loadSubviews() {
    const pf::Rect bounds = view()->bounds();
    addTable(*view(), bounds, "weiboPadList");
    m_refreshHeader->setBackgroundColor(pf::Color::clear());

    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText, bounds);
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);

    m_weiboInfoiPadViewController = QBWeiboInfoiPadViewController::initWithNibName();
    m_weiboiPadUserViewController = QBWeiboiPadUserViewController::initWithNibName();
    auto host = hudong();
    // Both panels start transparent on the host's view. Without a host they stay unattached.
    for (const auto& panel : {m_weiboInfoiPadViewController->view(), m_weiboiPadUserViewController->view()}) {
        panel->setBackgroundColor(pf::Color::clear());
        panel->setAlpha(0);
        if (host) host->view()->addSubview(panel);
    }
}

void QBIPadWeiboListViewController::showLoadingView() {
    if (!m_loadingView) return;
    // The loading view is brought forward each time, since the failure view may have been added
    // over it.
    view()->bringSubviewToFront(m_loadingView.get());
    m_loadingView->setHidden(false);
}

void QBIPadWeiboListViewController::hideLoadingView() {
    if (m_loadingView) m_loadingView->setHidden(true);
}

void QBIPadWeiboListViewController::refreshDone() {
    pullEnded();
    hideLoadingView();
}

// MARK: List

void QBIPadWeiboListViewController::requestData() {
    // A zero from beginLoad means no page is sent now.
    if (const int page = m_paging.beginLoad()) send(page);
}

void QBIPadWeiboListViewController::send(int page) {
    showLoadingView();
    m_serviceManager->sendUrlRequest(QBServer::weiboListURL(),
                                     {{"method", "getweiboinfo"}, {"pagesize", m_paging.pageSize()}, {"pageno", page}});
}

void QBIPadWeiboListViewController::afterReplyApplied() {
    // A refresh asked for while this reply was awaited is sent only now, after the reply has been
    // applied.
    if (const int page = m_paging.takeHeldRefresh()) {
        m_isRefreshing = true;
        send(page);
    }
}

void QBIPadWeiboListViewController::failedToLoad() {
    // The reply is still reported to m_paging, with false, before the failure view is tried.
    m_paging.replyArrived(false);
    showRequestFailedView();
}

void QBIPadWeiboListViewController::requestDidFinished(const pf::Value& reply) {
    // Runs for every reply, so the pull header and loading view close whatever the result.
    refreshDone();
    const pf::Value& statuses = pf::member(reply, "statuses");
    // Any result other than the text "1000" counts as a failure.
    if (pf::textAt(reply, "result") != "1000") {
        pf::devLog("error code = " + pf::textAt(reply, "result"));
        failedToLoad();
    } else if (!statuses.is_array() || statuses.empty()) {
        pf::devLog("request weibo data count error");
        failedToLoad();
    } else {
        // When replyArrived returns 1, the rows are cleared first, so that reply replaces the
        // list. Any other value appends to it.
        if (m_paging.replyArrived(true) == 1) clearRows();
        for (const auto& status : statuses) appendRow(status);
        m_table->reloadData();
        std::weak_ptr<QBIPadWeiboListViewController> weak = sharedSelf<QBIPadWeiboListViewController>();
        auto& loop = pf::Environment::current().runLoop();
        // Pictures are requested after kPictureDelay. The weak capture drops the request if the
        // list is gone by then.
        loop.after(kPictureDelay, [weak] {
            if (auto me = weak.lock()) me->requestCellHeaderImage();
        });
        loop.after(kPictureDelay, [weak] {
            if (auto me = weak.lock()) me->requestCellInfoImage();
        });
    }
    // Runs on success and failure alike, so a held refresh is sent in either case.
    afterReplyApplied();
}

void QBIPadWeiboListViewController::requestDidFailed() {
    // A failed request goes to requestFailed, while a rejected reply in failedToLoad goes to
    // replyArrived(false).
    m_paging.requestFailed();
    refreshDone();
    showRequestFailedView();
    afterReplyApplied();
}

void QBIPadWeiboListViewController::showRequestFailedView() {
    // The failure view is shown only over an empty list and only once. Existing rows or an
    // attached failure view return early.
    if (!m_dataArray.empty() || (m_failedView && m_failedView->superview())) return;
    m_failedView = QBRequesFailedView::initWithFrame(view()->bounds(), true);
    std::weak_ptr<QBIPadWeiboListViewController> weak = sharedSelf<QBIPadWeiboListViewController>();
    m_failedView->setRefreshButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        // The failure view removes itself before the retry, so a second failure can add it again.
        if (me->m_failedView) me->m_failedView->removeFromSuperview();
        me->requestData();
    });
    view()->addSubview(m_failedView);
}

// MARK: Rows

WeiboCell::Content QBIPadWeiboListViewController::cellContent(int index, bool showLineView) const {
    // m_dataArray must hold index; both callers check the range first.
    auto content = WeiboCell::Content::fromStatus(m_dataArray[static_cast<size_t>(index)], true, showLineView);
    // Only a repost has counts of its reposted status.
    if (content.rePostInfo.empty()) {
        content.rePostCount = 0;
        content.commentCount = 0;
    }
    return content;
}

void QBIPadWeiboListViewController::reloadCellDataWithCell(WeiboCell& cell, int index, bool showLineView) {
    if (index < 0 || static_cast<size_t>(index) >= m_dataArray.size()) return;
    // The delegate is set on every fill, so a reused cell still reports to this list.
    cell.setDelegate(std::static_pointer_cast<WeiboCellDelegate>(sharedSelf<QBIPadWeiboListViewController>()));
    cell.loadiPadCellIdentifier(cellContent(index, showLineView));
}

void QBIPadWeiboListViewController::enterWeiboMainViewWithIndex(int index) {
    // An out-of-range index or a missing panel returns before anything changes.
    if (index < 0 || static_cast<size_t>(index) >= m_dataArray.size() || !m_weiboInfoiPadViewController) return;
    auto host = hudong();
    auto detail = m_weiboInfoiPadViewController;
    // The sign-in manager's delegate moves to the detail panel.
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(detail));
    const pf::Rect f = detail->view()->frame();
    // Aligns the panel's right edge to x 1024. For example, a 500-wide panel starts at 524.
    detail->view()->setFrame({1024 - f.width(), f.y(), f.width(), f.height()});
    detail->setDataDictionary(m_dataArray[static_cast<size_t>(index)]);
    detail->setHudong(host);
    // The status and host are set before resetData, so the reset works on the new status.
    detail->resetData();
    tablet_weibo::showOnHost(host, detail->view());
}

void QBIPadWeiboListViewController::followLink(const std::string& url) { tablet_weibo::presentWebLink(hudong(), url); }

void QBIPadWeiboListViewController::weiboCellHeaderImageViewDidClickWithReuseIdentifier(const std::string& identifier) {
    const int index = getIndex(identifier);
    if (index < 0 || static_cast<size_t>(index) >= m_dataArray.size()) return;
    // When not signed in, a prompt asks for login instead of opening the user page.
    if (!QBSinaWeiboManager::shareSinaWeiboManager()->isLogin()) {
        tablet_weibo::askToLogIn(kUserPagePrompt);
        return;
    }
    QBWeiboiPadUserViewController::open(m_weiboiPadUserViewController, hudong(),
                                        pf::member(m_dataArray[static_cast<size_t>(index)], "user"));
}

void QBIPadWeiboListViewController::openPicture(const std::shared_ptr<QBWebViewWithImage>& picture,
                                                const std::string& url) {
    tablet_weibo::openPictureViewer(hudong(), picture, url);
}

// The rows have no comment button in this layout; a report from one changes nothing.
void QBIPadWeiboListViewController::weiboCellCommentButtonDidClickWithReuseIdentifier(const std::string& identifier) {
    (void)getIndex(identifier);
}

// MARK: Scrolling

void QBIPadWeiboListViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) {
    // Pictures load here when the drag ends without momentum; otherwise
    // scrollViewDidEndDecelerating loads them.
    if (!willDecelerate) requestCellHeaderImage();
    const double y = scrollView.contentOffset().y;
    // Loads more when the list is dragged past its end. For example, content 2000 high in a 700
    // frame loads once y passes 1300. The y > 0 test keeps a list shorter than its frame from
    // paging at rest.
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height()) requestData();
    // The base still runs so the pull header sees the drag end.
    PullRefreshTable::scrollViewDidEndDragging(scrollView, willDecelerate);
}

void QBIPadWeiboListViewController::scrollViewDidEndDecelerating(pf::ScrollView&) { requestCellHeaderImage(); }

void QBIPadWeiboListViewController::nivRefreshTableDidTriggerRefresh(int) {
    // When beginRefresh returns 0, nothing is sent now. takeHeldRefresh in afterReplyApplied can
    // send it later.
    if (const int page = m_paging.beginRefresh()) send(page);
    // The flag is set whether or not a request went out.
    m_isRefreshing = true;
}

// MARK: Sign-in results

void QBIPadWeiboListViewController::toast(const std::string& text) {
    const pf::Rect b = view()->bounds();
    // A 60-point strip centred vertically. In a 768-high view it sits at y 354.
    auto alert = CustomAlertView::initWithFrame({0, (b.height() - 60) / 2, b.width(), 60}, text);
    view()->addSubview(alert);
    alert->show();
}

void QBIPadWeiboListViewController::sinaweiboDidLoginFailedNotification() { toast(kBindFailed); }
void QBIPadWeiboListViewController::sinaweiboReceivedUserNameFailedNotification() { toast(kBindFailed); }

void QBIPadWeiboListViewController::sinaweiboReceivedUserNameSuccessNotification(const pf::Value& user) {
    // The name is stored before the success toast is shown.
    WDUserManager::setUserSinaWeiboName(pf::textAt(user, "name"));
    toast(kBound);
}
