/*
 * Shows received comments as a paged table and opens panels over a cover on the key window.
 * `loadView` builds the bar, list and failure view and asks for the first page. `answered` and
 * `refused` then end the page, show or hide the failure view, toast, and run a pull that waited
 * meanwhile. A row opens the topic panel and a reply button opens the composer. `tapGR` fades out
 * the cover and any loaded panel, and the composer's close and success callbacks lead back here.
 */
#include "messages/QBCommentListViewController_ipad.h"

#include "data/QBServer.h"
#include "forum/ForumRowStyle.h"
#include "forum/QBIPadLuntanDetailViewController.h"
#include "messages/MessageTableViewCell.h"
#include "messages/QBHuiFuCommentController_ipad.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/CustomAlertView.h"
#include "widgets/Overlays.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBRequesFailedView.h"
#include "widgets/ReplyTexts.h"

#include <nlohmann/json.hpp>

namespace {

// On a pad the screen is fixed at 1024×768; elsewhere the device's own screen size is used.
pf::Rect padCommentsScreen() {
    if (pf::isPad()) return {0, 0, 1024, 768};
    const auto& device = pf::Environment::current().device();
    return {0, 0, device.screenWidth, device.screenHeight};
}

} // namespace

// Stops a reply composer's pending close so it cannot fire after this list is destroyed.
QBCommentListViewController_ipad::~QBCommentListViewController_ipad() {
    if (m_huifuVC) m_huifuVC->cancelDelayedClose();
}

std::shared_ptr<QBCommentListViewController_ipad> QBCommentListViewController_ipad::create() {
    return std::make_shared<QBCommentListViewController_ipad>(Token{});
}

std::shared_ptr<QBCommentListViewController_ipad>
QBCommentListViewController_ipad::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBCommentListViewController_ipad>(nibName);
}

void QBCommentListViewController_ipad::loadView() {
    auto self = sharedSelf<QBCommentListViewController_ipad>();
    // The layout file: a white pane with its bar, title and back button.
    auto root = pf::View::create({0, 0, kWidth, padCommentsScreen().height()});
    root->setBackgroundColor(pf::Color::whiteColor());
    setView(root);
    // The bar's own title is narrowed to the 500-point pane, and a separate pad title is added
    // over it.
    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, "所有评论", true, false);
    MessagePagedList::narrowBar(*m_bar, kWidth);
    MessagePagedList::addPadTitle(*m_bar, "所有评论");
    // The block holds the controller weakly, because the bar lives in this controller's view and a
    // strong capture would make the controller own itself.
    std::weak_ptr<QBCommentListViewController_ipad> weak = self;
    m_bar->setLeftButtonBlock([weak] {
        if (auto me = weak.lock()) me->backButAction();
    });
    root->addSubview(m_bar);

    requestData();

    buildList(*root,
              {.frame = {0, 64, kWidth, 704},
               .style = pf::TableViewStyle::Grouped,
               .tableName = "commentTable",
               .bannerName = "uncommentView",
               .bannerText = "您还未收到任何评论",
               .faceHeader = true,
               .showsScrollIndicator = false,
               .sectionStrips = false},
              self);
    // The cards follow each other without a section gap.
    m_list.table()->setSectionHeaderHeight(0.1);
    m_list.table()->setSectionFooterHeight(0.1);

    // The screen's own failure view lies over its table; the retry asks the same page again.
    m_failedView = QBRequesFailedView::initWithFrame(m_list.table()->frame());
    m_failedView->setName("failedView");
    m_failedView->setHidden(true);
    // Retry hides the view first, so a second failure shows it afresh through `refused`.
    m_failedView->setRefreshButtonBlock([weak] {
        auto me = weak.lock();
        if (!me) return;
        me->m_failedView->setHidden(true);
        me->requestData();
    });
    root->addSubview(m_failedView);
}

void QBCommentListViewController_ipad::backButAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// MARK: Requests

void QBCommentListViewController_ipad::requestData() {
    // The reply is routed to `answered`, and a failed request to `refused`.
    m_list.request("GetUnReadTopicComment", kPageSize, sharedSelf<QBCommentListViewController_ipad>(),
                   &QBCommentListViewController_ipad::answered, &QBCommentListViewController_ipad::refused);
}

// Ends the page and brings the failure view to the top so it stays over any rows already shown.
void QBCommentListViewController_ipad::refused() {
    pageEnded();
    view()->bringSubviewToFront(m_failedView.get());
    m_failedView->setHidden(false);
    toast(ReplyTexts::kNetworkError);
    // A pull made while the request was out is run now as a refresh.
    if (m_list.takeWaitingPull()) nivRefreshTableDidTriggerRefresh(0);
}

void QBCommentListViewController_ipad::answered(const pf::Value& reply) {
    // A reply whose result code is not success is handled as a failure.
    if (QBServer::resultCode(reply) != QBServer::kResultSuccess) {
        refused();
        return;
    }
    pageEnded();
    m_failedView->setHidden(true);
    // `take` measures each new row with `rowHeight` and returns how many it added; 0 gives the
    // no-data toast.
    if (m_comments.take(reply, m_list, &QBCommentListViewController_ipad::rowHeight) == 0) toast(ReplyTexts::kNoData);
    if (m_list.takeWaitingPull()) nivRefreshTableDidTriggerRefresh(0);
}

void QBCommentListViewController_ipad::toast(const std::string& text) {
    // On other devices the 60-high toast is centred vertically; a 667-high screen gives y = (667 −
    // 60) / 2 = 303.5.
    const double y = pf::isPad() ? 354 : (padCommentsScreen().height() - 60) / 2;
    auto alert = CustomAlertView::initWithFrame({0, y, view()->frame().width(), 60}, text);
    view()->addSubview(alert);
    alert->show();
}

// MARK: Table

double QBCommentListViewController_ipad::rowHeightForTextHeight(double textHeight) {
    // Short text grows the row, while anything over 20 points gets a fixed height. A text height
    // of 18 gives 181, 20 gives 183, and 25 gives 198.
    return textHeight > 20 ? 198 : textHeight + 163;
}

double QBCommentListViewController_ipad::rowHeight(const std::string& remark) {
    // A phone 375 wide measures the text at 300 points.
    const double width = pf::isPad() ? 949 : padCommentsScreen().width() - 75;
    return rowHeightForTextHeight(ForumRowStyle::textHeight(remark, 15, width));
}

double QBCommentListViewController_ipad::tableViewHeightForRowAtIndexPath(pf::TableView&,
                                                                          const pf::IndexPath& indexPath) {
    // With no comments the placeholder row gets 145 points.
    if (m_comments.infos.empty()) return 145;
    return m_comments.heightAt(indexPath.row);
}

// MARK: Panels

void QBCommentListViewController_ipad::tableViewDidSelectRowAtIndexPath(pf::TableView&,
                                                                        const pf::IndexPath& indexPath) {
    didSelectTopicRow(indexPath.row);
}

void QBCommentListViewController_ipad::didSelectTopicRow(int row) {
    auto window = pf::Application::shared().keyWindow();
    // Ignores the tap when there is no window or the row has no comment.
    if (!window || !m_comments.has(row)) return;
    // The cover is added before the panel, so the panel lies above it.
    layCover();
    m_detailVC = QBIPadLuntanDetailViewController::create();
    m_detailVC->setDataDictionary(m_comments.entries[static_cast<size_t>(row)]);
    auto panel = m_detailVC->view();
    window->addSubview(panel);
    // The panel is reloaded only after it is in the window and its entry is set.
    m_detailVC->reloadData();
    m_detailVC->setDelegate(std::static_pointer_cast<QBIPadLuntanDetailViewControllerDelegate>(
        sharedSelf<QBCommentListViewController_ipad>()));
    overlay::fadeIn(panel, kPanelFade);
}

void QBCommentListViewController_ipad::layCover() {
    // A tap on the cover runs `tapGR`.
    m_coverView = overlay::cover(padCommentsScreen(), "commentCover", sharedSelf<QBCommentListViewController_ipad>(),
                                 &QBCommentListViewController_ipad::tapGR);
    if (auto window = pf::Application::shared().keyWindow()) window->addSubview(m_coverView);
}

void QBCommentListViewController_ipad::HuifuBtnClick(pf::Button& button) {
    // The button's tag carries the row it belongs to.
    const int row = button.tag();
    auto window = pf::Application::shared().keyWindow();
    if (!window || !m_comments.has(row)) return;
    // A composer still open answers to nobody once it is replaced.
    if (m_huifuVC) m_huifuVC->cancelDelayedClose();
    layCover();
    m_huifuVC = QBHuiFuCommentController_ipad::create();
    m_huifuVC->setDelegate(
        std::static_pointer_cast<QBHuiFuCommentControllerDelegate>(sharedSelf<QBCommentListViewController_ipad>()));
    m_huifuVC->setMessageInfo(m_comments.infos[static_cast<size_t>(row)]);
    auto panel = m_huifuVC->view();
    const pf::Rect f = panel->frame();
    // Aligns the panel to the window's right edge; a 1024-wide window and a 450-wide panel give x
    // = 574.
    panel->setFrame({window->bounds().width() - f.width(), f.y(), f.width(), f.height()});
    window->addSubview(panel);
    overlay::fadeIn(panel, kPanelFade);
}

void QBCommentListViewController_ipad::tapGR() {
    // Cancels any pending close so the composer cannot call back after it has faded out.
    if (m_huifuVC) m_huifuVC->cancelDelayedClose();
    // The cover is always faded, and each panel only if its view was loaded. All are held weakly,
    // so views already gone are passed over.
    std::vector<std::weak_ptr<pf::View>> views{m_coverView};
    if (m_huifuVC) views.push_back(m_huifuVC->viewIfLoaded());
    if (m_detailVC) views.push_back(m_detailVC->viewIfLoaded());
    overlay::fadeOutAndRemove(std::move(views), kPanelFade);
}

// The composer's close button and its delayed close both end here.
void QBCommentListViewController_ipad::leftButtonClick() { tapGR(); }

// The topic panel's close button fades out the same way.
void QBCommentListViewController_ipad::closeButtonClick() { tapGR(); }

void QBCommentListViewController_ipad::postSuccess() {
    // Page 1 again in place of the rows: appending the current page would show it twice.
    nivRefreshTableDidTriggerRefresh(0);
}
