#include "content/phone/CommentListScreen.h"

#include "content/phone/QBCommentRules.h"
#include "content/phone/RepostCommentCell.h"
#include "content/tablet/RepostiPadCommentCell.h"
#include "data/QBServiceRequests.h"
#include "data/QBUtil.h"
#include "data/WDUserManager.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "widgets/NIVRefreshTableHeaderView.h"
#include "widgets/QBLoadingView.h"

#include <algorithm>

template <class Cell>
CommentListScreen<Cell>::~CommentListScreen() {
    if (pf::Environment::exists()) pf::NotificationCenter::defaultCenter().removeObserver(this);
    cancelRequests();
}

// MARK: Building

template <class Cell>
void CommentListScreen<Cell>::setUpList() {
    auto self = sharedSelf<CommentListScreen>();
    m_table->setContentInset({65, 0, 0, 0});
    m_table->setContentOffset({0, -65});
    m_table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    m_table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    m_table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    auto tap = pf::TapGestureRecognizer::create();
    tap->setCancelsTouchesInView(false);
    tap->addTarget(self, &CommentListScreen::tableViewDidClick);
    m_table->addGestureRecognizer(tap);

    const pf::Rect list = m_table->frame();
    m_tableHeaderView = NIVRefreshTableHeaderView::initWithFrame({0, -list.height(), list.width(), list.height()});
    m_tableHeaderView->setDelegate(std::static_pointer_cast<NIVRefreshTableDelegate>(self));
    m_tableHeaderView->setState(NIVRefreshTableHeaderView::kLoading);
    m_tableHeaderView->refreshLastUpdatedDate();
    m_table->addSubview(m_tableHeaderView);
}

template <class Cell>
std::shared_ptr<QBLoadingView> CommentListScreen<Cell>::addWaitingView(const std::string& title) {
    auto waiting = QBLoadingView::initWithTitleText(title);
    waiting->setHidden(true);
    view()->addSubview(waiting);
    return waiting;
}

// MARK: Requests

template <class Cell>
void CommentListScreen<Cell>::keep(const std::shared_ptr<pf::HttpRequest>& request, int kind) {
    m_requests.push_back({request, kind});
}

template <class Cell>
void CommentListScreen<Cell>::start(const std::shared_ptr<pf::HttpRequest>& request, int kind) {
    request->setDelegate(std::static_pointer_cast<pf::HttpRequestDelegate>(sharedSelf<CommentListScreen>()));
    keep(request, kind);
    request->startAsynchronous();
}

template <class Cell>
std::optional<int> CommentListScreen<Cell>::takeRequest(pf::HttpRequest& request) {
    auto it = std::find_if(m_requests.begin(), m_requests.end(),
                           [&](const Running& r) { return r.request.get() == &request; });
    if (it == m_requests.end()) return std::nullopt;
    const int kind = it->kind;
    m_requests.erase(it);
    return kind;
}

template <class Cell>
void CommentListScreen<Cell>::cancelRequests() {
    auto running = std::move(m_requests);
    m_requests.clear();
    for (const auto& r : running) {
        r.request->setDelegate({});
        r.request->cancel();
    }
}

template <class Cell>
bool CommentListScreen<Cell>::isPageLoading() const {
    return std::any_of(m_requests.begin(), m_requests.end(), [](const Running& r) { return r.kind == kPageRequest; });
}

template <class Cell>
void CommentListScreen<Cell>::dropPageRequest() {
    auto page =
        std::find_if(m_requests.begin(), m_requests.end(), [](const Running& r) { return r.kind == kPageRequest; });
    if (page == m_requests.end()) return;
    auto old = page->request;
    m_requests.erase(page);
    old->setDelegate({});
    old->cancel();
}

template <class Cell>
void CommentListScreen<Cell>::requestFinished(pf::HttpRequest& request) {
    const auto kind = takeRequest(request);
    if (!kind) return;
    const pf::Value reply = QBServiceRequests::parseReply(request.responseString());
    switch (*kind) {
    case kPageRequest: pageArrived(reply); break;
    case kSendRequest: sendAnswered(reply); break;
    case kReportRequest: reportAnswered(reply); break;
    case kDeleteRequest: deleteAnswered(static_cast<int>(request.tag()), reply); break;
    default: break;
    }
}

template <class Cell>
void CommentListScreen<Cell>::requestFailed(pf::HttpRequest& request) {
    const auto kind = takeRequest(request);
    if (!kind) return;
    switch (*kind) {
    case kPageRequest:
        pf::devLog("request GetCommentList failed");
        refreshDown();
        pageFailed();
        break;
    case kSendRequest: sendAnswered(std::nullopt); break;
    case kReportRequest: reportAnswered(std::nullopt); break;
    case kDeleteRequest: deleteAnswered(static_cast<int>(request.tag()), std::nullopt); break;
    default: break;
    }
}

// MARK: Pages

template <class Cell>
void CommentListScreen<Cell>::addPage(const pf::Value& records) {
    if (m_thread.page == 1) {
        m_thread.dataArray.clear();
        m_thread.cellArray.clear();
    }
    m_thread.page += 1;
    appendRows(records);
    m_table->reloadData();
}

template <class Cell>
void CommentListScreen<Cell>::appendEach(const pf::Value& records,
                                         const std::function<std::shared_ptr<Cell>(const pf::Value& record)>& makeRow) {
    for (size_t i = 0; i < pf::count(records); ++i) {
        const pf::Value& record = pf::element(records, i);
        if (!pf::isObject(record)) continue;
        m_thread.dataArray.push_back(record);
        m_thread.cellArray.push_back(makeRow(record));
    }
}

template <class Cell>
void CommentListScreen<Cell>::dropPartialPage(size_t pageSize) {
    const size_t n = m_thread.dataArray.size();
    if (n < pageSize) {
        m_thread.page = 1;
        return;
    }
    if (n % pageSize == 0) return;
    const size_t keep = pageSize * static_cast<size_t>(std::max(0, m_thread.page - 2));
    if (n > keep) {
        m_thread.dataArray.resize(keep);
        m_thread.cellArray.resize(std::min(m_thread.cellArray.size(), keep));
    }
    m_thread.page -= 1;
    m_table->reloadData();
}

template <class Cell>
bool CommentListScreen<Cell>::removeComment(int commentID) {
    auto& data = m_thread.dataArray;
    auto it = std::find_if(data.begin(), data.end(),
                           [&](const pf::Value& r) { return QBCommentRules::commentID(r) == commentID; });
    if (it == data.end()) return false;
    const auto index = it - data.begin();
    data.erase(it);
    auto& rows = m_thread.cellArray;
    if (index < static_cast<std::ptrdiff_t>(rows.size())) rows.erase(rows.begin() + index);
    m_table->deleteRowsAtIndexPaths({pf::IndexPath::forRow(static_cast<int>(index), 0)},
                                    pf::TableViewRowAnimation::Left);
    return true;
}

// MARK: The comment bar

template <class Cell>
void CommentListScreen<Cell>::clearCommentBar() {
    m_commentTextView->resignFirstResponder();
    m_commentTextView->setText("");
    setPromptShown(true);
}

template <class Cell>
void CommentListScreen<Cell>::setPromptShown(bool shown) {
    m_promptTextView->setHidden(!shown);
    m_sendBtn->setTitleColor(shown ? QBUtil::colorWithRed(163, 163, 163) : QBUtil::colorWithRed(207, 47, 32));
}

template <class Cell>
bool CommentListScreen<Cell>::textViewShouldBeginEditing(pf::TextView&) {
    if (WDUserManager::isLogin()) return true;
    showLoginPrompt();
    return false;
}

template <class Cell>
void CommentListScreen<Cell>::textViewDidChange(pf::TextView& textView) {
    setPromptShown(textView.text().empty());
}

template <class Cell>
bool CommentListScreen<Cell>::textViewShouldChangeTextInRange(pf::TextView&, pf::TextRange,
                                                              const std::string& replacement) {
    if (replacement != "\n") return true;
    sendTyped();
    return false;
}

template <class Cell>
void CommentListScreen<Cell>::tableViewDidClick() {
    m_commentTextView->resignFirstResponder();
}

// MARK: The list

template <class Cell>
int CommentListScreen<Cell>::tableViewNumberOfRowsInSection(pf::TableView&, int) {
    return static_cast<int>(m_thread.cellArray.size());
}

template <class Cell>
std::shared_ptr<pf::TableViewCell>
CommentListScreen<Cell>::tableViewCellForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= m_thread.cellArray.size()) return pf::TableViewCell::create();
    auto cell = m_thread.cellArray[row];
    prepareRow(*cell, row);
    return cell;
}

template <class Cell>
double CommentListScreen<Cell>::tableViewHeightForRowAtIndexPath(pf::TableView&, const pf::IndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    return row < m_thread.cellArray.size() ? m_thread.cellArray[row]->height() : 0;
}

template <class Cell>
void CommentListScreen<Cell>::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (m_tableHeaderView && &scrollView == m_table.get()) m_tableHeaderView->nivRefreshScrollViewDidScroll(scrollView);
}

template <class Cell>
void CommentListScreen<Cell>::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool) {
    if (!m_tableHeaderView || &scrollView != m_table.get()) return;
    m_tableHeaderView->nivRefreshScrollViewDidEndDragging(scrollView);
    const double y = scrollView.contentOffset().y;
    if (y > 0 && y > scrollView.contentSize().height - scrollView.frame().height()) loadMore();
}

template <class Cell>
void CommentListScreen<Cell>::nivRefreshTableDidTriggerRefresh(int) {
    m_thread.page = 1;
    m_thread.isLoading = true;
    reloadFromFirstPage();
}

template <class Cell>
bool CommentListScreen<Cell>::nivRefreshTableDataSourceIsLoading(pf::View&) {
    return m_thread.isLoading;
}

template <class Cell>
void CommentListScreen<Cell>::refreshDown() {
    m_thread.isLoading = false;
    if (m_tableHeaderView && m_table) m_tableHeaderView->nivRefreshScrollViewDataSourceDidFinishedLoading(*m_table);
}

template class CommentListScreen<RepostCommentCell>;
template class CommentListScreen<RepostiPadCommentCell>;
