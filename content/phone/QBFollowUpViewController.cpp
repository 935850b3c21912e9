/*
 * Runs the comment list of one content item on the phone. It builds its own views in code,
 * requests the first page, and otherwise fills the page, post and failure hooks of
 * CommentThreadScreen, keeping records and rows in m_thread. The table sits between the navigation
 * bar and the comment bar. keyboardMoved shrinks the table and moves the bar up by the keyboard
 * height, restoring both when the keyboard hides. A failed first page shows a retry view; later
 * failures only toast.
 */
#include "content/phone/QBFollowUpViewController.h"

#include "content/phone/QBCommentRules.h"
#include "content/phone/RepostCommentCell.h"
#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "widgets/CommentInputViews.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"
#include "widgets/QBNavgationbar.h"
#include "widgets/QBRequesFailedView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Height of the comment bar at the bottom of the screen.
constexpr double kFollowUpBarHeight = 44;
constexpr double kFollowUpKeyboardDuration = 0.3;

// On iPad the size is fixed at the landscape 1024 × 768, not read from the device.
double followUpWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
double followUpHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }
// Extra 20-point offset below system version 7.0, and 0 from 7.0 on.
double followUpBeforeSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0 ? 0 : 20; }

} // namespace

std::shared_ptr<QBFollowUpViewController> QBFollowUpViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBFollowUpViewController>(nibName);
    c->observeKeyboard();
    return c;
}

void QBFollowUpViewController::observeKeyboard() {
    // keyboardMoved is called with the notification and whether the keyboard is hiding.
    comment_input::followKeyboard(sharedSelf<QBFollowUpViewController>(), &QBFollowUpViewController::keyboardMoved,
                                  false, false, true);
}

// Worked on a 667-point phone: 667 − 20 − 40 = 607. The table takes this less the comment bar.
double QBFollowUpViewController::listHeight() const { return pf::isPad() ? 708 : followUpHeight() - 20 - 40; }

// The views of the layout file: the header with title and count, the comment bar.
void QBFollowUpViewController::buildLayout() {
    const double w = followUpWidth();
    view()->setFrame({0, 0, w, followUpHeight()});
    view()->setBackgroundColor(QBUtil::colorWithRed(245, 242, 242));
    m_headerView = pf::View::create({0, 0, w, 50});
    m_headerView->setName("headerView");
    m_titleLabel = pf::Label::create({15, 10, w - 90, 30});
    m_titleLabel->setName("titleLabel");
    m_titleLabel->setFont(pf::Font::boldSystemFont(16));
    m_titleLabel->setTextColor(QBUtil::colorWithRed(45, 45, 45));
    m_headerView->addSubview(m_titleLabel);
    m_commentCountLabel = pf::Label::create({w - 70, 10, 60, 30});
    m_commentCountLabel->setName("commentCountLabel");
    m_commentCountLabel->setFont(pf::Font::systemFont(14));
    m_commentCountLabel->setTextColor(QBUtil::colorWithRed(207, 47, 32));
    m_headerView->addSubview(m_commentCountLabel);

    // The bar spans the width and is 44 high. On a 375-point screen the second frame is 295 wide
    // at x 10, and the last sits at x 315.
    buildCommentBar({0, 0, w, kFollowUpBarHeight}, {10, 6, w - 80, 32}, "写跟帖", 15, {w - 60, 7, 50, 30});
}

void QBFollowUpViewController::viewDidLoad() {
    // The order is required: loadSubviews reads the header, the labels and m_bottomView's height
    // made here, and requestData needs the table in place for the answer.
    buildLayout();
    loadSubviews();
    requestData();
}

void QBFollowUpViewController::loadSubviews() {
    const double w = followUpWidth();
    const double h = followUpHeight();
    auto root = view();
    auto self = sharedSelf<QBFollowUpViewController>();

    m_titleLabel->setText(pf::textAt(m_infoDictionary, "topictitle"));
    // The label shows the opener's text unchanged, while m_commentCount parses it; for example
    // "12" gives 12 and "(12)".
    const std::string received = pf::textAt(m_infoDictionary, "topicCommentCount");
    m_commentCount = static_cast<int>(pf::integer(pf::Value(received)));
    m_commentCountLabel->setText("(" + received + ")");

    m_deletingView = addWaitingView("删除中...");

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::nullopt, true, false);
    std::weak_ptr<QBFollowUpViewController> weak = self;
    // Weak capture: the bar lives in this controller's view, so a strong one would keep the
    // controller alive.
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (me && me->navigationController()) me->navigationController()->popViewControllerAnimated(true);
    });
    root->addSubview(m_bar);
    const pf::Rect bar = m_bar->frame();

    // The retry view runs from under the bar down to 54 (tall phones and iPad) or 44 points above
    // the bottom; for example on a 568-point phone from 7.0 on, 568 − bar height − 44.
    const double t = (h >= 667 || pf::isPad()) ? 54 : 44;
    m_requestFailedView =
        QBRequesFailedView::initWithFrame({0, bar.y() + bar.height(), w, h - bar.height() - t - followUpBeforeSeven()});
    m_requestFailedView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_requestFailedView->setHidden(true);
    root->addSubview(m_requestFailedView);

    // The table starts at the bar's height, not its bottom edge.
    m_table = pf::TableView::create({0, bar.height(), w, listHeight() - m_bottomView->frame().height()},
                                    pf::TableViewStyle::Plain);
    m_table->setName("commentTable");
    m_table->setTableHeaderView(m_headerView);
    m_table->setBackgroundColor(QBUtil::colorWithRed(245, 242, 242));
    root->addSubview(m_table);
    // setUpList creates m_tableHeaderView, which is styled on the next line.
    setUpList();
    m_tableHeaderView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));

    const pf::Rect list = m_table->frame();
    // The comment bar is placed directly under the table; keyboardMoved keeps this relation while
    // animating.
    m_bottomView->setFrame({0, list.y() + list.height(), w, m_bottomView->frame().height()});
    m_bottomView->layer().setShadowColor(pf::Color::black());
    m_bottomView->layer().setShadowOffset({0, 0});
    m_bottomView->layer().setShadowOpacity(0.2);
    root->addSubview(m_bottomView);

    // Added last, so the sending overlay lies above every other view.
    m_loadingView = addWaitingView("发送中...");
}

void QBFollowUpViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_news_followup_in");
}

void QBFollowUpViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_news_followup_out");
}

// MARK: What the phone does its own way

void QBFollowUpViewController::pageAnswered() { hideRequestFailedView(); }

void QBFollowUpViewController::pageFailed() {
    // Only an empty list gets the full-screen retry view; with rows already shown, the toast alone
    // reports the failure.
    if (m_thread.cellArray.empty()) {
        std::weak_ptr<QBFollowUpViewController> weak = sharedSelf<QBFollowUpViewController>();
        m_requestFailedView->setRefreshButtonBlock([weak] {
            if (auto self = weak.lock()) self->requestData();
        });
        showRequestFailedView();
    }
    hideLoadingView();
    toast(QBCommentRules::kNetworkText);
}

void QBFollowUpViewController::appendRows(const pf::Value& records) {
    // The handlers are bound through a weak pointer, so rows never keep the screen alive.
    QBCommentRules::appendRows(
        records, followUpWidth(), sharedSelf<CommentThreadScreen>(), &QBFollowUpViewController::showReportSheet,
        &QBFollowUpViewController::deleteCommentButtonClick, m_thread.dataArray, m_thread.cellArray);
}

void QBFollowUpViewController::prepareRow(RepostCommentCell& row, size_t index) {
    // Worked example: with 3 rows, index 2 is last and gets no separator. On iPad followUpWidth
    // already returns 1024.
    QBCommentRules::showRow(row, m_thread.dataArray[index], sharedSelf<QBFollowUpViewController>(),
                            index + 1 >= m_thread.cellArray.size(), pf::isPad() ? 1024 : followUpWidth());
}

std::shared_ptr<pf::HttpRequest> QBFollowUpViewController::postRequest(const std::string& text, int answeredCommentID,
                                                                       int answeredUserID) {
    // Only reorders the arguments; the topic id is the content id.
    return QBCommentRules::postRequest(topicID(), answeredCommentID, answeredUserID, text);
}

void QBFollowUpViewController::trimAfterPost() {
    // The stored page is the next one asked for; reloadData makes the table match the shortened
    // arrays.
    m_thread.page = QBCommentRules::trimForRefetch(m_thread.dataArray, m_thread.cellArray);
    m_table->reloadData();
}

// false picks the program's own dialog, not the system alert.
void QBFollowUpViewController::showLoginPrompt() { QBCommentRules::showLoginPrompt(false); }

// MARK: Keyboard

void QBFollowUpViewController::keyboardMoved(const pf::Notification& notification, bool hiding) {
    // Keyboard notifications can arrive before the views are built.
    if (!m_table || !m_bottomView) return;
    const double keyboard =
        hiding
            ? 0
            : pf::Keyboard::rectFromValue(pf::member(notification.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height();
    if (hiding) m_thread.isCommentClick = false;
    const double bar = m_bottomView->frame().height();
    // Worked example: 607 − 44 − 258 for a 258-point keyboard gives 305. Hiding uses 0, which
    // restores 563.
    const double tableHeight = listHeight() - bar - keyboard;
    auto table = m_table;
    auto bottom = m_bottomView;
    // Copies of the pointers are captured, so the views live through the animation.
    pf::View::animate(kFollowUpKeyboardDuration, [table, bottom, tableHeight, bar] {
        pf::Rect t = table->frame();
        t.size.height = tableHeight;
        table->setFrame(t);
        pf::Rect b = bottom->frame();
        b.origin.y = t.y() + tableHeight;
        b.size.height = bar;
        bottom->setFrame(b);
    });
}

// MARK: The list

void QBFollowUpViewController::scrollViewWillBeginDragging(pf::ScrollView&) {
    // Starting to scroll dismisses the keyboard, which in turn triggers keyboardMoved.
    if (m_commentTextView) m_commentTextView->resignFirstResponder();
}

// MARK: Failure

void QBFollowUpViewController::showRequestFailedView() {
    m_requestFailedView->setHidden(false);
    // Brought to the front so it covers the table; hiding sends it back behind it.
    view()->bringSubviewToFront(m_requestFailedView.get());
}

void QBFollowUpViewController::hideRequestFailedView() {
    m_requestFailedView->setHidden(true);
    view()->sendSubviewToBack(m_requestFailedView.get());
}
