#include "content/phone/CommentThreadScreen.h"

#include "content/phone/QBCommentRules.h"
#include "content/phone/RepostCommentCell.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "data/QBServer.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "widgets/CommentInputViews.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

double commentThreadScreenHeight() { return pf::isPad() ? 768 : pf::Environment::current().device().screenHeight; }

} // namespace

template <class Cell>
CommentThreadScreen<Cell>::~CommentThreadScreen() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    cancelRequests();
}

template <class Cell>
int CommentThreadScreen<Cell>::topicID() const {
    return static_cast<int>(pf::integerAt(m_infoDictionary, "topicid"));
}

// MARK: Building

template <class Cell>
void CommentThreadScreen<Cell>::buildCommentBar(const pf::Rect& bar, const pf::Rect& field, const std::string& hint,
                                                double fontSize, const pf::Rect& send) {
    auto self = sharedSelf<CommentThreadScreen>();
    m_bottomView = pf::View::create(bar);
    m_bottomView->setName("bottomView");
    m_bottomView->setBackgroundColor(QBUtil::colorWithRed(243, 235, 233));
    m_commentTextView =
        comment_input::field(field, "commentTextView", fontSize, std::static_pointer_cast<pf::TextViewDelegate>(self));
    m_bottomView->addSubview(m_commentTextView);
    m_promptTextView = comment_input::hint(field, hint, fontSize);
    m_bottomView->addSubview(m_promptTextView);
    m_sendBtn = comment_input::sendButton(send, "sendBtn");
    m_sendBtn->addTarget(self, &CommentThreadScreen::sendComment, pf::ControlEvent::TouchUpInside);
    m_bottomView->addSubview(m_sendBtn);
}

template <class Cell>
void CommentThreadScreen<Cell>::setUpList() {
    auto self = sharedSelf<CommentThreadScreen>();
    m_table->setContentInset({65, 0, 0, 0});
    m_table->setContentOffset({0, -65});
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    auto tap = pf::TapGestureRecognizer::create();
    tap->setCancelsTouchesInView(false);
    tap->addTarget(self, &CommentThreadScreen::tableViewDidClick);
    m_table->addGestureRecognizer(tap);

    const pf::Rect list = m_table->frame();
    m_tableHeaderView = NIVRefreshTableHeaderView::initWithFrame({0, -list.height(), list.width(), list.height()});
    m_tableHeaderView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_tableHeaderView->setState(NIVRefreshTableHeaderView::kLoading);
    m_tableHeaderView->refreshLastUpdatedDate();
    m_table->addSubview(m_tableHeaderView);
}

template <class Cell>
std::shared_ptr<QBLoadingView> CommentThreadScreen<Cell>::addWaitingView(const std::string& title) {
    auto waiting = QBLoadingView::initWithTitleText(title);
    waiting->setHidden(true);
    view()->addSubview(waiting);
    return waiting;
}

// MARK: Requests

template <class Cell>
void CommentThreadScreen<Cell>::start(const std::shared_ptr<pf::HttpRequest>& request, int tag, bool deletion) {
    request->setTag(tag);
    request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<CommentThreadScreen>()));
    m_requests.push_back({request, deletion});
    request->startAsynchronous();
}

template <class Cell>
void CommentThreadScreen<Cell>::cancelRequests() {
    auto running = std::move(m_requests);
    m_requests.clear();
    for (const auto& r : running) {
        r.request->setDelegate({});
        r.request->cancel();
    }
}

template <class Cell>
bool CommentThreadScreen<Cell>::pageRunning() const {
    return std::any_of(m_requests.begin(), m_requests.end(),
                       [](const Running& r) { return !r.deletion && r.request->tag() == kPageTag; });
}

template <class Cell>
void CommentThreadScreen<Cell>::dropPageRequest() {
    auto page = std::find_if(m_requests.begin(), m_requests.end(),
                             [](const Running& r) { return !r.deletion && r.request->tag() == kPageTag; });
    if (page == m_requests.end()) return;
    auto old = page->request;
    m_requests.erase(page);
    old->setDelegate({});
    old->cancel();
}

template <class Cell>
void CommentThreadScreen<Cell>::requestData() {
    start(QBCommentRules::pageRequest(topicID(), m_thread.page), kPageTag);
}

template <class Cell>
void CommentThreadScreen<Cell>::requestFinished(pf::HttpRequest& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(),
                           [&](const Running& r) { return r.request.get() == &request; });
    if (it == m_requests.end()) return;
    const bool deletion = it->deletion;
    m_requests.erase(it);
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    if (deletion) {
        deleteAnswered(request, reply);
        return;
    }
    switch (request.tag()) {
    case kPageTag: pageArrived(reply); break;
    case kPostTag: postAnswered(reply); break;
    default:
        toast(QBServer::isSuccess(reply) ? QBCommentRules::kReportedText : QBCommentRules::kReportFailedText);
        break;
    }
}

template <class Cell>
void CommentThreadScreen<Cell>::requestFailed(pf::HttpRequest& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(),
                           [&](const Running& r) { return r.request.get() == &request; });
    if (it == m_requests.end()) return;
    const bool deletion = it->deletion;
    m_requests.erase(it);
    if (deletion) {
        hideDeletingView();
        toast(QBCommentRules::kDeleteNetworkText);
        return;
    }
    switch (request.tag()) {
    case kPageTag:
        refreshDown();
        pageFailed();
        pf::devLog("request GetCommentList failed");
        break;
    case kPostTag:
        hideLoadingView();
        toast(QBCommentRules::kPostFailedText);
        break;
    default: break;
    }
}

template <class Cell>
void CommentThreadScreen<Cell>::pageArrived(const pf::Value& reply) {
    refreshDown();
    if (!QBServer::isSuccess(reply)) {
        pf::devLog("error code = " + pf::textAt(reply, "result"));
        return;
    }
    const pf::Value& records = pf::member(reply, "commentlist");
    pageAnswered();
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
    showCount();
    m_table->reloadData();
}

template <class Cell>
void CommentThreadScreen<Cell>::showCount() {
    m_commentCountLabel->setText("(" + std::to_string(m_thread.commentCount) + ")");
}

// MARK: Sending

template <class Cell>
std::string CommentThreadScreen<Cell>::postFailureText(const pf::Value& reply) const {
    return QBCommentRules::postFailureText(reply);
}

template <class Cell>
void CommentThreadScreen<Cell>::sendComment() {
    const std::string text = m_commentTextView->text();
    if (text.empty()) {
        toast(QBCommentRules::kEmptyText);
        return;
    }
    // A chosen comment no longer in the list makes a plain comment.
    const auto answered = QBCommentRules::answered(m_thread.dataArray, m_thread.isCommentClick, m_thread.commentIndex);
    willSend();
    showLoadingView();
    start(postRequest(text, answered.commentID, answered.userID), kPostTag);
}

template <class Cell>
void CommentThreadScreen<Cell>::postAnswered(const pf::Value& reply) {
    hideLoadingView();
    const std::string failure = postFailureText(reply);
    if (!failure.empty()) {
        toast(failure);
        return;
    }
    m_thread.commentCount += 1;
    QBCommentRules::postCount(m_thread.commentCount, topicID());
    toast(QBCommentRules::kPostedText);
    m_commentTextView->resignFirstResponder();
    m_commentTextView->setText("");
    setPromptShown(true);
    trimAfterPost();
    requestData();
}

template <class Cell>
void CommentThreadScreen<Cell>::setPromptShown(bool shown) {
    m_promptTextView->setHidden(!shown);
    m_sendBtn->setTitleColor(shown ? QBUtil::colorWithRed(163, 163, 163) : QBUtil::colorWithRed(207, 47, 32));
}

template <class Cell>
bool CommentThreadScreen<Cell>::textViewShouldBeginEditing(pf::TextView&) {
    if (WDUserManager::isLogin()) return true;
    showLoginPrompt();
    return false;
}

template <class Cell>
void CommentThreadScreen<Cell>::textViewDidChange(pf::TextView& textView) {
    setPromptShown(textView.text().empty());
}

template <class Cell>
bool CommentThreadScreen<Cell>::textViewShouldChangeTextInRange(pf::TextView&, pf::TextRange,
                                                                const std::string& replacement) {
    if (replacement != "\n") return true;
    sendComment();
    return false;
}

template <class Cell>
void CommentThreadScreen<Cell>::repostCommentCellCommentButtonDidClickWithReuseIdentifier(
    const std::string& reuseIdentifier) {
    m_thread.isCommentClick = true;
    m_commentTextView->becomeFirstResponder();
    for (size_t i = 0; i < m_thread.cellArray.size(); ++i) {
        if (m_thread.cellArray[i]->reuseIdentifier() != reuseIdentifier) continue;
        m_thread.commentIndex = static_cast<int>(i);
        break;
    }
}

template <class Cell>
void CommentThreadScreen<Cell>::tableViewDidClick() {
    m_commentTextView->resignFirstResponder();
}

// MARK: Report and delete

template <class Cell>
void CommentThreadScreen<Cell>::showReportSheet(int commentID) {
    m_thread.toReportCommentID = commentID;
    QBCommentRules::showReportSheet(sharedSelf<CommentThreadScreen>(), m_sheets.report, *view());
}

template <class Cell>
void CommentThreadScreen<Cell>::deleteCommentButtonClick(int commentID) {
    m_thread.toDeletCommentID = commentID;
    QBCommentRules::showDeleteSheet(sharedSelf<CommentThreadScreen>(), m_sheets.remove, *view());
}

template <class Cell>
void CommentThreadScreen<Cell>::actionSheetClickedButtonAtIndex(pf::ActionSheet& sheet, int buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex()) return;
    if (sheet.tag() == m_sheets.report && buttonIndex >= 0 && buttonIndex < 4) {
        start(QBCommentRules::reportRequest(QBCommentRules::reportReasons()[static_cast<size_t>(buttonIndex)],
                                            m_thread.toReportCommentID),
              kReportTag);
    } else if (sheet.tag() == m_sheets.remove && buttonIndex == 0) {
        showDeletingView();
        start(QBCommentRules::deleteRequest(m_thread.toDeletCommentID), m_thread.toDeletCommentID, true);
    }
}

template <class Cell>
void CommentThreadScreen<Cell>::deleteAnswered(pf::HttpRequest& request, const pf::Value& reply) {
    hideDeletingView();
    if (!QBServer::isSuccess(reply)) {
        toast(QBCommentRules::kDeleteFailedText);
        return;
    }
    toast(QBCommentRules::kDeletedText);
    deleteCommentWithCommentID(static_cast<int>(request.tag()));
}

template <class Cell>
void CommentThreadScreen<Cell>::deleteCommentWithCommentID(int commentID) {
    auto& data = m_thread.dataArray;
    auto it = std::find_if(data.begin(), data.end(),
                           [&](const pf::Value& r) { return QBCommentRules::commentID(r) == commentID; });
    // A comment no longer listed leaves the rows and the count as they are.
    if (it == data.end()) return;
    const auto index = it - data.begin();
    data.erase(it);
    auto& rows = m_thread.cellArray;
    if (index < static_cast<std::ptrdiff_t>(rows.size())) rows.erase(rows.begin() + index);
    m_table->deleteRowsAtIndexPaths({pf::IndexPath::forRow(static_cast<int>(index), 0)},
                                    pf::TableViewRowAnimation::Left);
    m_thread.commentCount -= 1;
    commentRemoved();
    QBCommentRules::postCount(m_thread.commentCount, topicID());
}

// MARK: The list

template <class Cell>
int CommentThreadScreen<Cell>::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_thread.cellArray.size());
}

template <class Cell>
std::shared_ptr<pf::TableViewCell>
CommentThreadScreen<Cell>::tableViewCellForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= m_thread.cellArray.size()) return pf::TableViewCell::create();
    auto cell = m_thread.cellArray[row];
    prepareRow(*cell, row);
    return cell;
}

template <class Cell>
double CommentThreadScreen<Cell>::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    return row < m_thread.cellArray.size() ? m_thread.cellArray[row]->height() : 0;
}

template <class Cell>
void CommentThreadScreen<Cell>::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_tableHeaderView && &scrollView == m_table.get()) m_tableHeaderView->nivRefreshScrollViewDidScroll(scrollView);
}

template <class Cell>
void CommentThreadScreen<Cell>::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (&scrollView != m_table.get()) return;
    m_tableHeaderView->nivRefreshScrollViewDidEndDragging(scrollView);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height()) loadMore();
}

template <class Cell>
void CommentThreadScreen<Cell>::nivRefreshTableDidTriggerRefresh(int) {
    m_thread.page = 1;
    m_thread.isLoading = true;
    requestData();
}

template <class Cell>
bool CommentThreadScreen<Cell>::nivRefreshTableDataSourceIsLoading(pf::View&) {
    return m_thread.isLoading;
}

template <class Cell>
std::optional<double> CommentThreadScreen<Cell>::nivRefreshTableDataSourceLastUpdated(pf::View&) {
    return pf::Environment::current().now();
}

template <class Cell>
void CommentThreadScreen<Cell>::refreshDown() {
    m_thread.isLoading = false;
    if (m_tableHeaderView && m_table) m_tableHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

// MARK: Messages and waiting

template <class Cell>
void CommentThreadScreen<Cell>::toast(const std::string& text) {
    comment_screen::toast(*view(), text, commentThreadScreenHeight());
}

template <class Cell>
void CommentThreadScreen<Cell>::showLoadingView() {
    comment_screen::showOver(*view(), *m_loadingView);
}

template <class Cell>
void CommentThreadScreen<Cell>::hideLoadingView() {
    m_loadingView->setHidden(true);
}

template <class Cell>
void CommentThreadScreen<Cell>::showDeletingView() {
    comment_screen::showOver(*view(), *m_deletingView);
}

template <class Cell>
void CommentThreadScreen<Cell>::hideDeletingView() {
    m_deletingView->setHidden(true);
}

template class CommentThreadScreen<RepostCommentCell>;
template class CommentThreadScreen<RepostiPadCommentCell>;
