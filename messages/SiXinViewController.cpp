/*
 * Runs the unread-letter list. viewDidLoad builds the table and banner under the bar and asks for
 * the first page, and answered fills m_dataList from "letterlist" and shows the new rows. A
 * selected row opens WDDirectMessagesViewController: on the phone it is pushed, and on the tablet
 * it is laid over a window-wide cover at the right edge, with this controller as its close
 * delegate. Appearing posts kIsCenterNotification with "YES", and being removed from a parent
 * posts it with "NO".
 */
#include "messages/SiXinViewController.h"

#include "data/QBServer.h"
#include "messages/SiXinTableViewCell.h"
#include "messages/WDDirectMessagesViewController.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "widgets/Overlays.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

SiXinViewController::SiXinViewController(Token token)
    : MessageBarScreen(token, "私信", false), MessageListPaging(false) {
    // On the tablet, rows and toasts use a fixed 500-point pane; on the phone they use the full
    // screen width.
    m_viewWidth = pf::isPad() ? 500 : pf::Environment::current().device().screenWidth;
}

SiXinViewController::~SiXinViewController() = default;

std::shared_ptr<SiXinViewController> SiXinViewController::create() {
    return std::make_shared<SiXinViewController>(Token{});
}

std::shared_ptr<SiXinViewController> SiXinViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<SiXinViewController>(nibName);
}

void SiXinViewController::viewDidLoad() {
    // loadsubView places the table by reading bar(), so it runs after the base setup.
    MessageBarScreen::viewDidLoad();
    loadsubView();
    // The first request goes out only after the table and banner exist, because the answer writes
    // into both.
    requestList();
}

void SiXinViewController::loadsubView() {
    buildList(*view(),
              {.frame = MessagePagedList::paneUnderBar(*bar(), m_viewWidth, "私信"),
               .tableName = "sixinTable",
               .bannerName = "unsixinView",
               .bannerText = "您还未收到任何私信",
               .rowHeight = SiXinTableViewCell::kHeight},
              sharedSelf<SiXinViewController>());
}

void SiXinViewController::viewWillAppear(bool) {
    pf::Value info = pf::Value::object();
    // Tells the shell this screen is showing. The matching "NO" is posted in
    // didMoveToParentViewController.
    info[AppDelegate::kIsCenterNotification] = "YES";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
}

void SiXinViewController::didMoveToParentViewController(pf::ViewController* parent) {
    // A non-null parent means the controller was just added rather than removed, so nothing is
    // posted.
    if (parent) return;
    pf::Value info = pf::Value::object();
    info[AppDelegate::kIsCenterNotification] = "NO";
    pf::NotificationCenter::defaultCenter().post(AppDelegate::kIsCenterNotification, info);
}

// MARK: Requests

void SiXinViewController::requestList() {
    // The paging helper sends the request with a page size of 20 and calls back answered or failed
    // on this controller.
    m_list.request("GetUnReadLetterList", kPageSize, sharedSelf<SiXinViewController>(), &SiXinViewController::answered,
                   &SiXinViewController::failed);
}

void SiXinViewController::answered(const pf::Value& reply) {
    // Runs before every return below, so the paging state always learns the request is over,
    // whatever the reply holds.
    pageEnded();
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        toast(0, ReplyTexts::kNetworkUnreachable);
        return;
    }
    const pf::Value& list = pf::member(reply, "letterlist");
    const size_t n = pf::isArray(list) ? pf::count(list) : 0;
    // An empty first page clears the rows and shows the banner, while an empty later page keeps
    // the rows. Both cases show the "no more" toast with type 1.
    if (n == 0) {
        if (!m_list.ismoredata()) {
            m_dataList.clear();
            m_list.table()->reloadData();
            m_list.banner()->setHidden(false);
        }
        toast(1, "没有更多内容了");
        return;
    }
    m_list.banner()->setHidden(true);
    // A first page starts from an empty list. For example, 20 rows held plus a later page of 20
    // calls showRows(20, 40), while a first page calls showRows(0, 20).
    if (!m_list.ismoredata()) m_dataList.clear();
    const size_t before = m_dataList.size();
    for (size_t i = 0; i < n; ++i) m_dataList.push_back(SixinInfo::infoWithDict(pf::element(list, i)));
    m_list.showRows(before, m_dataList.size());
}

void SiXinViewController::failed() {
    pageEnded();
    toast(0, ReplyTexts::kNetworkUnreachable);
}

void SiXinViewController::toast(int type, const std::string& text) {
    MessagePagedList::toast(*view(), type, text, m_viewWidth, bar()->frame().height());
}

// MARK: Opening a conversation

void SiXinViewController::tableViewDidSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    // A row index outside the data is ignored, on both devices.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_dataList.size()) return;
    if (pf::isPad()) {
        didSelectedRow(indexPath.row);
        return;
    }
    auto conversation = WDDirectMessagesViewController::create();
    conversation->setUser(m_dataList[static_cast<size_t>(indexPath.row)]);
    conversation->setType(1);
    // The conversation is pushed only when this screen sits in a navigation controller. Otherwise
    // the tap shows nothing.
    if (auto nav = navigationController()) nav->pushViewController(conversation, true);
}

void SiXinViewController::didSelectedRow(int row) {
    auto window = pf::Application::shared().keyWindow();
    if (!window || row < 0 || static_cast<size_t>(row) >= m_dataList.size()) return;
    auto self = sharedSelf<SiXinViewController>();
    // The cover spans 1024 by 768 points and sends its tap to tapGR.
    m_coverView = overlay::cover({0, 0, 1024, 768}, "sixinCover", self, &SiXinViewController::tapGR);
    window->addSubview(m_coverView);

    m_directMessgaesVC = WDDirectMessagesViewController::create();
    auto panel = m_directMessgaesVC->view();
    const pf::Rect f = panel->frame();
    // The panel keeps its size and is moved so its right edge meets x 1024. For example, a
    // 500-wide panel starts at 524.
    panel->setFrame({1024 - f.width(), f.y(), f.width(), f.height()});
    m_directMessgaesVC->setUser(m_dataList[static_cast<size_t>(row)]);
    window->addSubview(panel);
    m_directMessgaesVC->reloadData();
    // The delegate is set after the panel is shown, and from then on the panel's close reaches
    // directMessagesViewControllerClose.
    m_directMessgaesVC->setDelegate(std::static_pointer_cast<WDDirectMessagesViewControllerDelegate>(self));
    overlay::fadeIn(panel, WDDirectMessagesViewController::kFadeDuration);
}

void SiXinViewController::directMessagesViewControllerClose(WDDirectMessagesViewController&) {
    // Only the cover fades and is removed here, unlike tapGR, which also removes the panel.
    overlay::fadeOutAndRemove(m_coverView, WDDirectMessagesViewController::kFadeDuration);
}

void SiXinViewController::tapGR() {
    // The conversation is no longer seen: its minute poll stops with it.
    if (m_directMessgaesVC) m_directMessgaesVC->stopTimer();
    // viewIfLoaded does not create a view that was never loaded, so the controller is not made to
    // build a view only for it to be removed.
    overlay::fadeOutAndRemove(
        {m_coverView, m_directMessgaesVC ? m_directMessgaesVC->viewIfLoaded() : std::shared_ptr<pf::View>{}},
        WDDirectMessagesViewController::kFadeDuration);
}

// MARK: Table

int SiXinViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_dataList.size());
}

std::shared_ptr<pf::TableViewCell> SiXinViewController::tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                                       const pf::IndexPath& indexPath) {
    // Takes a reused row under SiXinTableViewCell's identifier when the table has one; otherwise a
    // new row is built at the list width.
    auto cell = std::dynamic_pointer_cast<SiXinTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(SiXinTableViewCell::kIdentifier));
    if (!cell) cell = SiXinTableViewCell::loadFromLayout(m_viewWidth);
    // A reused row keeps its old content when the index lies outside the data.
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < m_dataList.size())
        cell->setInfo(m_dataList[static_cast<size_t>(indexPath.row)]);
    return cell;
}
