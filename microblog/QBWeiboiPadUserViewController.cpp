/*
 * A tablet user page built from a full-screen clear view with a fixed-width panel at its right
 * edge, shown over a host controller's view. Each open resets the lists and asks the microblog
 * manager for the user's statuses and follow state, with this page as the manager's delegate.
 * Replies still due for a previously shown user are counted and dropped as they arrive. Tapping a
 * status passes the delegate to the status detail, and the detail's close notification passes it
 * back. Pictures, links, the comment composer and login prompts all go through tablet_weibo
 * helpers on the host.
 */
#include "microblog/QBWeiboiPadUserViewController.h"

#include "account/QBSinaWeiboManager.h"
#include "data/QBUtil.h"
#include "microblog/QBWeiboInfoiPadViewController.h"
#include "microblog/QBiPadCommentViewController.h"
#include "microblog/TabletWeiboActions.h"
#include "microblog/WeiboCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "widgets/CustomAlertView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBWebViewWithImage.h"

#include <nlohmann/json.hpp>

namespace {

// On a pad the width is a fixed 1024, otherwise it is the device's screen width. The panel's right
// edge is aligned to this value.
double weiboPadUserScreenWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }

// The client's name between the first ">" and the first "</a>"; none without either.
std::string weiboPadUserClientName(const std::string& source) {
    const auto open = source.find('>');
    if (open == std::string::npos) return {};
    const auto close = source.find("</a>", open + 1);
    if (close == std::string::npos) return {};
    // For "<a href=x>App</a>", open is 9 and close is 13, so substr(10, 3) gives "App".
    return source.substr(open + 1, close - open - 1);
}

} // namespace

// Drops the close-notification observer that viewDidLoad registered.
QBWeiboiPadUserViewController::~QBWeiboiPadUserViewController() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QBWeiboiPadUserViewController>
QBWeiboiPadUserViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBWeiboiPadUserViewController>(nibName);
}

void QBWeiboiPadUserViewController::open(std::shared_ptr<QBWeiboiPadUserViewController>& slot,
                                         const std::shared_ptr<pf::ViewController>& host, const pf::Value& user) {
    if (!host) return;
    // The page is created only on the first open. It is added once to the host's view at alpha 0,
    // so later opens reuse the same instance held by the caller's slot.
    if (!slot) {
        slot = initWithNibName();
        slot->view()->setBackgroundColor(pf::Color::clear());
        slot->view()->setAlpha(0);
        host->view()->addSubview(slot->view());
    }
    // The record and the host are set before the reload, because the reload reads the user id and
    // the header from the record.
    slot->setUserDictionary(user);
    slot->setHudong(host);
    slot->reloadDataAndSubviews();
    // The view is already a child of the host, so showOnHost only brings it to the front and fades
    // it to alpha 1.
    tablet_weibo::showOnHost(host, slot->view());
}

// What the layout file holds: a full-screen clear view with the panel at its right.
void QBWeiboiPadUserViewController::loadView() {
    // On a pad the height is a fixed 768. The panel is built at x 0 here, and loadPanelSubviews
    // moves it to the right edge and adds it to the page.
    const double h = pf::isPad() ? 768 : pf::Environment::current().device().screenHeight;
    setView(pf::View::create({0, 0, weiboPadUserScreenWidth(), h}));
    m_weiboInfoView = pf::View::create({0, 0, kPanelWidth, h});
    m_weiboInfoView->setName("weiboUserPanel");
    m_weiboInfoView->setBackgroundColor(QBUtil::colorWithRed(242, 238, 237));
    auto close = pf::Button::create(pf::ButtonType::Custom, {8, 7, 60, 30});
    close->setName("weiboUserClose");
    close->setTitle("关闭");
    close->setTitleColor(QBUtil::colorWithRed(65, 175, 232));
    close->addTarget(sharedSelf<QBWeiboiPadUserViewController>(), &QBWeiboiPadUserViewController::closeButtonClikc,
                     pf::ControlEvent::TouchUpInside);
    // The background sits below a 44-point top bar, which holds the close button at (8, 7). On a
    // pad its height is 768 - 44 = 724.
    m_infoBgView = pf::View::create({0, 44, kPanelWidth, h - 44});
    m_weiboInfoView->addSubview(m_infoBgView);
    // The close button is added after the background so that it draws above it.
    m_weiboInfoView->addSubview(close);
}

void QBWeiboiPadUserViewController::viewDidLoad() {
    pf::ViewController::viewDidLoad();
    // The block holds the page weakly, so the notification centre does not keep a closed page
    // alive.
    std::weak_ptr<QBWeiboiPadUserViewController> weak = sharedSelf<QBWeiboiPadUserViewController>();
    pf::NotificationCenter::defaultCenter().addObserver(
        std::static_pointer_cast<const void>(sharedSelf<QBWeiboiPadUserViewController>()),
        QBWeiboInfoiPadViewController::kCloseNotification, [weak](const pf::Notification&) {
            if (auto me = weak.lock()) me->weiboInfoiPadViewControllerCloseButtonClick();
        });
    loadLayoutViews();
    loadPanelSubviews();
}

void QBWeiboiPadUserViewController::viewWillAppear(bool animated) { pf::ViewController::viewWillAppear(animated); }

void QBWeiboiPadUserViewController::loadPanelSubviews() {
    const pf::Rect p = m_weiboInfoView->frame();
    // Below system version 7 the panel is raised 20 points. On a pad its x is 1024 - 460 = 564.
    const double y = pf::Environment::current().device().systemVersionNumber() >= 7.0 ? 0 : -20;
    m_weiboInfoView->setFrame({weiboPadUserScreenWidth() - p.width(), y, p.width(), p.height()});
    m_weiboInfoView->layer().setShadowColor(pf::Color::black());
    m_weiboInfoView->layer().setShadowOpacity(1.0);
    m_weiboInfoView->layer().setShadowOffset({0, 0});
    view()->addSubview(m_weiboInfoView);

    // The table fills the background's bounds, so it starts under the top bar.
    const pf::Rect bounds = m_infoBgView->bounds();
    addTable(*m_infoBgView, bounds, "weiboUserTable");

    // The loading view covers the panel's frame but belongs to the page's view, and it stays
    // hidden until it is shown.
    m_loadingView = QBLoadingView::initWithTitleText(kLoadingText, m_weiboInfoView->frame());
    m_loadingView->setHidden(true);
    view()->addSubview(m_loadingView);

    // The composer and the detail are created once and kept at alpha 0 until they are shown, so
    // every status reuses them.
    m_commentViewController = QBiPadCommentViewController::initWithNibName();
    m_commentViewController->view()->setBackgroundColor(pf::Color::clear());
    m_commentViewController->view()->setAlpha(0);

    m_weiboInfoiPadViewController = QBWeiboInfoiPadViewController::initWithNibName();
    m_weiboInfoiPadViewController->view()->setBackgroundColor(pf::Color::clear());
    m_weiboInfoiPadViewController->view()->setAlpha(0);
    // The detail lives in the host's view, not the page's, so it can appear in front of the page.
    addDetailToHost();
}

void QBWeiboiPadUserViewController::addDetailToHost() {
    auto host = hudong();
    // Without a host or a detail nothing is added, and a later showOnHost adds the detail instead.
    if (!host || !m_weiboInfoiPadViewController) return;
    auto detail = m_weiboInfoiPadViewController->view();
    // The detail is added only when it is not already a child of the host, so repeated calls leave
    // it in place.
    if (detail->superview() != host->view().get()) host->view()->addSubview(detail);
}

// MARK: Opening

void QBWeiboiPadUserViewController::reloadDataAndSubviews() {
    // Calling view() forces the view to load, so the table, the header and the panel exist before
    // they are used below.
    view();
    // Replies still due belong to the previous user.
    m_staleFriendStates += m_pendingFriendStates;
    m_pendingFriendStates = 0;
    // An unanswered status-list request is marked stale, so its reply is dropped. For example, if
    // user B is opened before A's follow reply comes, pending 1 moves to stale 1 and B adds a new
    // pending 1. A's reply then only lowers stale to 0.
    if (m_isRequesting) ++m_staleLists;
    m_isRequesting = false;
    // The delegate is taken back here because the status detail may still hold it.
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBWeiboUserViewController>()));
    m_isRefreshing = true;
    m_currentPage = 1;
    m_requestSize = 20;
    m_dataArray.clear();
    m_weiboCellHeightArray.clear();
    // The id is read as an integer from the record, so 12345 becomes "12345".
    m_friendId = std::to_string(pf::integerAt(m_userDictionary, "id"));
    reloadHeaderViewInfo();
    m_table->reloadData();
    getWeiboList();
    // The follow request is counted before it is sent, so its reply always finds the count.
    ++m_pendingFriendStates;
    QBSinaWeiboManager::shareSinaWeiboManager()->getIsFriendWithWeiboID(m_friendId);
}

void QBWeiboiPadUserViewController::reloadHeaderViewInfo() {
    // The old user's image and description are cleared before setHeaderViewInfo draws the new
    // user.
    m_topImageView->setImage(nullptr);
    m_topImageView->setAlpha(0);
    for (const auto& sub : m_headerImageBgView->subviews())
        if (std::dynamic_pointer_cast<QBWebViewWithImage>(sub)) {
            sub->removeFromSuperview();
            break;
        }
    if (m_descriptionLabel) m_descriptionLabel->removeFromSuperview();
    m_descriptionLabel.reset();
    setHeaderViewInfo();
}

// MARK: Closing

void QBWeiboiPadUserViewController::touchesEnded(const pf::TouchSet& touches, const pf::Event* event) {
    // With no touches, or a touch at or right of the panel's left edge, the base class handles it.
    // With the panel at x 564, a tap at x 300 closes the page and a tap at x 600 goes to the base.
    if (touches.empty() || touches.anyObject().locationInView(view().get()).x >= m_weiboInfoView->frame().x()) {
        QBWeiboUserViewController::touchesEnded(touches, event);
        return;
    }
    auto page = view();
    std::shared_ptr<pf::View> detail = m_weiboInfoiPadViewController ? m_weiboInfoiPadViewController->view() : nullptr;
    // The page and the detail fade out together. The captured pointers keep both views alive until
    // the animation ends.
    pf::View::animate(tablet_weibo::kFadeDuration, [page, detail] {
        if (detail) detail->setAlpha(0);
        page->setAlpha(0);
    });
    hideLoadingview();
    refreshDown();
}

void QBWeiboiPadUserViewController::closeButtonClikc() {
    auto page = view();
    // The page only fades out. It stays in the host's view at alpha 0 for the next open, and the
    // detail is left as it is.
    pf::View::animate(tablet_weibo::kFadeDuration, [page] { page->setAlpha(0); });
}

void QBWeiboiPadUserViewController::weiboInfoiPadViewControllerCloseButtonClick() {
    // Runs when the detail's close notification arrives, so replies come back to this page.
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(sharedSelf<QBWeiboUserViewController>()));
}

// MARK: Replies

void QBWeiboiPadUserViewController::sinaweiboIsFriend(bool followedBy) {
    // Stale replies are consumed first. Only a reply for the current user reaches the base class.
    if (m_staleFriendStates > 0) {
        --m_staleFriendStates;
        return;
    }
    // The pending count never goes below zero.
    if (m_pendingFriendStates > 0) --m_pendingFriendStates;
    QBWeiboUserViewController::sinaweiboIsFriend(followedBy);
}

void QBWeiboiPadUserViewController::sinaweiboIsFriendRequestFailed() {
    if (m_staleFriendStates > 0) {
        --m_staleFriendStates;
        return;
    }
    if (m_pendingFriendStates > 0) --m_pendingFriendStates;
    QBWeiboUserViewController::sinaweiboIsFriendRequestFailed();
}

void QBWeiboiPadUserViewController::sinaweiboGetWeiboListSuccess(const pf::Value& statuses) {
    // List replies have only the stale count, which is raised when a request was still outstanding
    // at reopen.
    if (m_staleLists > 0) {
        --m_staleLists;
        return;
    }
    QBWeiboUserViewController::sinaweiboGetWeiboListSuccess(statuses);
}

void QBWeiboiPadUserViewController::sinaweiboGetWeiboListFailed() {
    if (m_staleLists > 0) {
        --m_staleLists;
        return;
    }
    QBWeiboUserViewController::sinaweiboGetWeiboListFailed();
}

void QBWeiboiPadUserViewController::toast(const std::string& text) {
    const pf::Rect p = m_weiboInfoView->frame();
    // A 60-point alert is centred vertically across the panel's width. With a 768 height, y is
    // (768 - 60) / 2 = 354.
    auto alert = CustomAlertView::initWithFrame({0, (p.height() - 60) / 2, p.width(), 60}, text);
    m_weiboInfoView->addSubview(alert);
    alert->show();
}

// MARK: Cells and taps

WeiboCell::Content QBWeiboiPadUserViewController::cellContent(int index, bool showLineView) const {
    WeiboCell::Content content = QBWeiboUserViewController::cellContent(index, showLineView);
    // The index must lie within m_dataArray, and nothing here checks it.
    const pf::Value& status = m_dataArray[static_cast<size_t>(index)];
    // The client name replaces the base content's source. It is empty when the source has no ">"
    // or "</a>".
    content.comefrom = weiboPadUserClientName(pf::textAt(status, "source"));
    return content;
}

void QBWeiboiPadUserViewController::enterWeiboMainViewWithDictionary(int row) {
    // Rows outside the loaded statuses are ignored.
    if (row < 0 || static_cast<size_t>(row) >= m_dataArray.size()) return;
    auto host = hudong();
    auto detail = m_weiboInfoiPadViewController;
    // From here the detail receives the manager's replies until its close notification returns
    // them to this page.
    QBSinaWeiboManager::shareSinaWeiboManager()->setDelegate(
        std::static_pointer_cast<QBSinaWeiboManagerDelegate>(detail));
    auto detailView = detail->view();
    const pf::Rect f = detailView->frame();
    // The detail is aligned to the right edge, like the panel.
    detailView->setFrame({weiboPadUserScreenWidth() - f.width(), f.y(), f.width(), f.height()});
    detail->setDataDictionary(m_dataArray[static_cast<size_t>(row)]);
    detail->setHudong(host);
    // The record and the host are set before resetData, which redraws the detail for this status.
    detail->resetData();
    tablet_weibo::showOnHost(host, detailView);
}

void QBWeiboiPadUserViewController::openPicture(const std::shared_ptr<QBWebViewWithImage>& picture,
                                                const std::string& url) {
    tablet_weibo::openPictureViewer(hudong(), picture, url);
}

void QBWeiboiPadUserViewController::followLink(const std::string& url) { tablet_weibo::presentWebLink(hudong(), url); }

void QBWeiboiPadUserViewController::openCommentComposer(int64_t weiboID) {
    // The one composer made in loadPanelSubviews serves every status.
    tablet_weibo::showCommentComposer(hudong(), m_commentViewController, weiboID);
}

// The prompt text is kBindPrompt.
void QBWeiboiPadUserViewController::showSinaWeiboLoginAlertView() { tablet_weibo::askToLogIn(kBindPrompt); }
