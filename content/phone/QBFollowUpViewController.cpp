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

constexpr double kFollowUpBarHeight = 44;
constexpr double kFollowUpKeyboardDuration = 0.3;

double followUpWidth() { return pf::isPad() ? 1024 : pf::Environment::current().device().screenWidth; }
double followUpHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }
double followUpBeforeSeven() { return pf::Environment::current().device().systemVersionNumber() >= 7.0 ? 0 : 20; }

} // namespace

QBFollowUpViewController::~QBFollowUpViewController() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    // Answers must reach nobody once the screen is gone.
    for (const auto& request : m_requests) {
        request->setDelegate({});
        request->cancel();
    }
}

std::shared_ptr<QBFollowUpViewController> QBFollowUpViewController::initWithNibName(const std::string& nibName) {
    auto c = pf::ViewController::fromLayout<QBFollowUpViewController>(nibName);
    c->observeKeyboard();
    return c;
}

void QBFollowUpViewController::observeKeyboard() {
    comment_input::followKeyboard(sharedSelf<QBFollowUpViewController>(), &QBFollowUpViewController::keyboardMoved,
                                  false, false, true);
}

int QBFollowUpViewController::topicID() const { return static_cast<int>(pf::integerAt(m_infoDictionary, "topicid")); }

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

    m_bottomView = pf::View::create({0, 0, w, kFollowUpBarHeight});
    m_bottomView->setName("bottomView");
    m_bottomView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_commentTextView =
        comment_input::field({10, 6, w - 80, 32}, "commentTextView", 15,
                             std::static_pointer_cast<pf::TextViewDelegate>(sharedSelf<QBFollowUpViewController>()));
    m_bottomView->addSubview(m_commentTextView);
    m_promptTextView = comment_input::hint({10, 6, w - 80, 32}, "写跟帖", 15);
    m_bottomView->addSubview(m_promptTextView);
    m_sendBtn = comment_input::sendButton({w - 60, 7, 50, 30}, "sendBtn");
    m_sendBtn->addTarget(sharedSelf<QBFollowUpViewController>(), &QBFollowUpViewController::sendComment,
                         pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_sendBtn);
}

void QBFollowUpViewController::viewDidLoad() {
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
    const std::string received = pf::textAt(m_infoDictionary, "topicCommentCount");
    m_thread.commentCount = static_cast<int>(pf::integer(pf::Value(received)));
    m_commentCountLabel->setText("(" + received + ")");

    m_deletingView = QBLoadingView::initWithTitleText("删除中...");
    m_deletingView->setHidden(true);
    root->addSubview(m_deletingView);

    m_bar = QBNavgationbar::initWithNavgationbarColorType(0, false, std::nullopt, true, false);
    std::weak_ptr<QBFollowUpViewController> weak = self;
    m_bar->setLeftButtonBlock([weak] {
        auto me = weak.lock();
        if (me && me->navigationController()) me->navigationController()->popViewControllerAnimated(true);
    });
    root->addSubview(m_bar);
    const pf::Rect bar = m_bar->frame();

    const double t = (h >= 667 || pf::isPad()) ? 54 : 44;
    m_requestFailedView =
        QBRequesFailedView::initWithFrame({0, bar.y() + bar.height(), w, h - bar.height() - t - followUpBeforeSeven()});
    m_requestFailedView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_requestFailedView->setHidden(true);
    root->addSubview(m_requestFailedView);

    m_table = pf::TableView::create({0, bar.height(), w, listHeight() - m_bottomView->frame().height()},
                                    pf::TableViewStyle::Plain);
    m_table->setName("commentTable");
    m_table->setContentInset({65, 0, 0, 0});
    m_table->setContentOffset({0, -65});
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setTableHeaderView(m_headerView);
    m_table->setBackgroundColor(QBUtil::colorWithRed(245, 242, 242));
    auto tap = pf::TapGestureRecognizer::create();
    tap->setCancelsTouchesInView(false);
    tap->addTarget(self, &QBFollowUpViewController::tableViewDidClick);
    m_table->addGestureRecognizer(tap);
    root->addSubview(m_table);

    const pf::Rect list = m_table->frame();
    m_tableHeaderView = NIVRefreshTableHeaderView::initWithFrame({0, -list.height(), list.width(), list.height()});
    m_tableHeaderView->setBackgroundColor(QBUtil::colorWithRed(235, 235, 235));
    m_tableHeaderView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_tableHeaderView->setState(NIVRefreshTableHeaderView::kLoading);
    m_tableHeaderView->refreshLastUpdatedDate();
    m_table->addSubview(m_tableHeaderView);

    m_bottomView->setFrame({0, list.y() + list.height(), w, m_bottomView->frame().height()});
    m_bottomView->layer().setShadowColor(pf::Color::black());
    m_bottomView->layer().setShadowOffset({0, 0});
    m_bottomView->layer().setShadowOpacity(0.2);
    root->addSubview(m_bottomView);

    m_loadingView = QBLoadingView::initWithTitleText("发送中...");
    m_loadingView->setHidden(true);
    root->addSubview(m_loadingView);
}

void QBFollowUpViewController::viewWillAppear(bool) {
    pf::Application::shared().setStatusBarStyle(pf::StatusBarStyle::Default);
    pf::Analytics::shared().beginLogPageView("lumo_iphone_news_followup_in");
}

void QBFollowUpViewController::viewWillDisappear(bool) {
    pf::Analytics::shared().endLogPageView("lumo_iphone_news_followup_out");
}

// MARK: Requests

void QBFollowUpViewController::start(const std::shared_ptr<pf::HttpRequest>& request, int tag) {
    if (tag >= 0) request->setTag(tag);
    request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<QBFollowUpViewController>()));
    m_requests.push_back(request);
    request->startAsynchronous();
}

bool QBFollowUpViewController::takeRequest(pf::HttpRequest& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(), [&](const auto& r) { return r.get() == &request; });
    if (it == m_requests.end()) return false;
    m_requests.erase(it);
    return true;
}

void QBFollowUpViewController::requestData() { start(QBCommentRules::pageRequest(topicID(), m_thread.page), kPageTag); }

void QBFollowUpViewController::requestFinished(pf::HttpRequest& request) {
    if (!takeRequest(request)) return;
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    if (request.requestMethod() == "POST" && !request.url().ends_with("UpdateContentComment")) {
        postAnswered(reply);
        return;
    }
    if (request.url().ends_with("UpdateContentComment")) {
        deleteAnswered(request, reply);
        return;
    }
    switch (request.tag()) {
    case kPageTag: pageArrived(reply); break;
    case kReportTag:
        toast(QBServer::isSuccess(reply) ? QBCommentRules::kReportedText : QBCommentRules::kReportFailedText);
        break;
    default: break;
    }
}

void QBFollowUpViewController::requestFailed(pf::HttpRequest& request) {
    if (!takeRequest(request)) return;
    if (request.url().ends_with("UpdateContentComment")) {
        hideDeletingView();
        toast(QBCommentRules::kDeleteNetworkText);
        return;
    }
    if (request.requestMethod() == "POST") {
        hideLoadingView();
        toast(QBCommentRules::kPostFailedText);
        return;
    }
    if (request.tag() != kPageTag) return;
    refreshDown();
    if (m_thread.cellArray.empty()) {
        std::weak_ptr<QBFollowUpViewController> weak = sharedSelf<QBFollowUpViewController>();
        m_requestFailedView->setRefreshButtonBlock([weak] {
            if (auto self = weak.lock()) self->requestData();
        });
        showRequestFailedView();
    }
    hideLoadingView();
    toast(QBCommentRules::kNetworkText);
    pf::devLog("request GetCommentList failed");
}

void QBFollowUpViewController::pageArrived(const pf::Value& reply) {
    refreshDown();
    if (!QBServer::isSuccess(reply)) {
        pf::devLog("error code = " + pf::textAt(reply, "result"));
        return;
    }
    const pf::Value& records = pf::member(reply, "commentlist");
    hideRequestFailedView();
    if (pf::count(records) == 0) {
        pf::devLog("comment no data");
        return;
    }
    if (m_thread.page == 1) {
        m_thread.dataArray.clear();
        m_thread.cellArray.clear();
    }
    m_thread.page += 1;
    appendRows(records);
    m_commentCountLabel->setText("(" + std::to_string(m_thread.commentCount) + ")");
    m_table->reloadData();
}

void QBFollowUpViewController::appendRows(const pf::Value& records) {
    QBCommentRules::appendRows(
        records, followUpWidth(), sharedSelf<QBFollowUpViewController>(), &QBFollowUpViewController::showReportSheet,
        &QBFollowUpViewController::deleteCommentButtonClick, m_thread.dataArray, m_thread.cellArray);
}

void QBFollowUpViewController::postAnswered(const pf::Value& reply) {
    hideLoadingView();
    const std::string failure = QBCommentRules::postFailureText(reply);
    if (!failure.empty()) {
        toast(failure);
        return;
    }
    m_thread.commentCount += 1;
    QBCommentRules::postCount(m_thread.commentCount, topicID());
    toast(QBCommentRules::kPostedText);
    resetCommentBar();
    m_thread.page = QBCommentRules::trimForRefetch(m_thread.dataArray, m_thread.cellArray);
    m_table->reloadData();
    requestData();
}

void QBFollowUpViewController::deleteAnswered(pf::HttpRequest& request, const pf::Value& reply) {
    hideDeletingView();
    if (!QBServer::isSuccess(reply)) {
        toast(QBCommentRules::kDeleteFailedText);
        return;
    }
    toast(QBCommentRules::kDeletedText);
    deleteCommentWithCommentID(static_cast<int>(request.tag()));
}

void QBFollowUpViewController::deleteCommentWithCommentID(int commentID) {
    // A comment no longer listed leaves the count as it is.
    if (!QBCommentRules::removeComment(commentID, m_thread.dataArray, m_thread.cellArray, m_table.get())) return;
    m_thread.commentCount -= 1;
    QBCommentRules::postCount(m_thread.commentCount, topicID());
}

// MARK: Sending

void QBFollowUpViewController::sendComment() {
    const std::string text = m_commentTextView->text();
    if (text.empty()) {
        toast(QBCommentRules::kEmptyText);
        return;
    }
    showLoadingView();
    const auto answered = QBCommentRules::answered(m_thread.dataArray, m_thread.isCommentClick, m_thread.commentIndex);
    start(QBCommentRules::postRequest(topicID(), answered.commentID, answered.userID, text), kPostTag);
}

void QBFollowUpViewController::resetCommentBar() {
    m_commentTextView->resignFirstResponder();
    m_commentTextView->setText("");
    setPromptShown(true);
}

void QBFollowUpViewController::setPromptShown(bool shown) {
    m_promptTextView->setHidden(!shown);
    m_sendBtn->setTitleColor(shown ? QBUtil::colorWithRed(163, 163, 163) : QBUtil::colorWithRed(207, 47, 32));
}

bool QBFollowUpViewController::textViewShouldBeginEditing(pf::TextView&) {
    if (WDUserManager::isLogin()) return true;
    QBCommentRules::showLoginPrompt(false);
    return false;
}

void QBFollowUpViewController::textViewDidChange(pf::TextView& textView) { setPromptShown(textView.text().empty()); }

bool QBFollowUpViewController::textViewShouldChangeTextInRange(pf::TextView&, pf::TextRange,
                                                               const std::string& replacement) {
    if (replacement != "\n") return true;
    sendComment();
    return false;
}

void QBFollowUpViewController::repostCommentCellCommentButtonDidClickWithReuseIdentifier(
    const std::string& reuseIdentifier) {
    m_thread.isCommentClick = true;
    if (const int row = QBCommentRules::rowIndex(m_thread.cellArray, reuseIdentifier); row >= 0)
        m_thread.commentIndex = row;
    m_commentTextView->becomeFirstResponder();
}

void QBFollowUpViewController::keyboardMoved(const pf::Notification& notification, bool hiding) {
    if (!m_table || !m_bottomView) return;
    const double keyboard =
        hiding
            ? 0
            : pf::Keyboard::rectFromValue(pf::member(notification.userInfo, pf::Keyboard::kBoundsUserInfoKey)).height();
    if (hiding) m_thread.isCommentClick = false;
    const double bar = m_bottomView->frame().height();
    const double tableHeight = listHeight() - bar - keyboard;
    auto table = m_table;
    auto bottom = m_bottomView;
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

void QBFollowUpViewController::tableViewDidClick() { m_commentTextView->resignFirstResponder(); }

// MARK: Report and delete

void QBFollowUpViewController::showReportSheet(int commentID) {
    m_thread.toReportCommentID = commentID;
    QBCommentRules::showReportSheet(sharedSelf<QBFollowUpViewController>(), kReportSheetTag, *view());
}

void QBFollowUpViewController::deleteCommentButtonClick(int commentID) {
    m_thread.toDeletCommentID = commentID;
    QBCommentRules::showDeleteSheet(sharedSelf<QBFollowUpViewController>(), kDeleteSheetTag, *view());
}

void QBFollowUpViewController::actionSheetClickedButtonAtIndex(pf::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    if (sheet.tag() == kReportSheetTag && buttonIndex >= 0 && buttonIndex < 4) {
        start(QBCommentRules::reportRequest(QBCommentRules::reportReasons()[static_cast<size_t>(buttonIndex)],
                                            m_thread.toReportCommentID),
              kReportTag);
    } else if (sheet.tag() == kDeleteSheetTag && buttonIndex == 0) {
        showDeletingView();
        start(QBCommentRules::deleteRequest(m_thread.toDeletCommentID), -1);
    }
}

// MARK: The list

int QBFollowUpViewController::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_thread.cellArray.size());
}

std::shared_ptr<pf::TableViewCell>
QBFollowUpViewController::tableViewCellForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= m_thread.cellArray.size()) return pf::TableViewCell::create();
    auto cell = m_thread.cellArray[row];
    QBCommentRules::showRow(*cell, m_thread.dataArray[row], sharedSelf<QBFollowUpViewController>(),
                            row + 1 >= m_thread.cellArray.size(), pf::isPad() ? 1024 : followUpWidth());
    return cell;
}

double QBFollowUpViewController::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    return row < m_thread.cellArray.size() ? m_thread.cellArray[row]->height() : 0;
}

void QBFollowUpViewController::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_tableHeaderView && &scrollView == m_table.get()) m_tableHeaderView->nivRefreshScrollViewDidScroll(scrollView);
}

void QBFollowUpViewController::scrollViewWillBeginDragging(pf::ScrollView&) {
    if (m_commentTextView) m_commentTextView->resignFirstResponder();
}

void QBFollowUpViewController::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (&scrollView != m_table.get()) return;
    m_tableHeaderView->nivRefreshScrollViewDidEndDragging(scrollView);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height()) requestData();
}

void QBFollowUpViewController::nivRefreshTableDidTriggerRefresh(int) {
    m_thread.page = 1;
    m_thread.isLoading = true;
    requestData();
}

bool QBFollowUpViewController::nivRefreshTableDataSourceIsLoading(pf::View&) { return m_thread.isLoading; }

std::optional<double> QBFollowUpViewController::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}

void QBFollowUpViewController::refreshDown() {
    m_thread.isLoading = false;
    if (m_tableHeaderView && m_table) m_tableHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

// MARK: Waiting and failure

void QBFollowUpViewController::toast(const std::string& text) {
    comment_screen::toast(*view(), text, followUpHeight());
}

void QBFollowUpViewController::showLoadingView() { comment_screen::showOver(*view(), *m_loadingView); }

void QBFollowUpViewController::hideLoadingView() { m_loadingView->setHidden(true); }

void QBFollowUpViewController::showDeletingView() { comment_screen::showOver(*view(), *m_deletingView); }

void QBFollowUpViewController::hideDeletingView() { m_deletingView->setHidden(true); }

void QBFollowUpViewController::showRequestFailedView() {
    m_requestFailedView->setHidden(false);
    view()->bringSubviewToFront(m_requestFailedView.get());
}

void QBFollowUpViewController::hideRequestFailedView() {
    m_requestFailedView->setHidden(true);
    view()->sendSubviewToBack(m_requestFailedView.get());
}
