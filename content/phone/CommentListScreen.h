#pragma once
// What every screen listing comments under a comment bar shares, the article comments and the
// forum topics on either device: the rows and their records a page at a time, pull-to-refresh
// and a drag past the end for more, the requests under way, and the bar's field, hint and send
// button. `Cell` is the row listed, which names the delegate it calls back.
#include "content/phone/CommentThreadState.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/PullRefreshSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;

template <class Cell>
class CommentListScreen : public pf::ViewController,
                          public pf::HttpRequestDelegate,
                          public pf::TableViewDataSource,
                          public pf::TableViewDelegate,
                          public pf::TextViewDelegate,
                          public pf::ActionSheetDelegate,
                          public PullRefreshDate,
                          public Cell::Delegate {
public:
    explicit CommentListScreen(Token token) : pf::ViewController(token) {}
    ~CommentListScreen() override;

    void tableViewDidClick();
    // The page asked for has come or failed: the pull-down header closes.
    void refreshDown();
    // Ends every request under way: no answer reaches the screen afterwards.
    void cancelRequests();

    // pf::HttpRequestDelegate: an answer goes to the handler of its request's kind below, a
    // failure as no reply.
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // pf::TableViewDataSource / pf::TableViewDelegate
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // pf::TextViewDelegate: only a logged-in user writes; Return sends.
    bool textViewShouldBeginEditing(pf::TextView& textView) override;
    void textViewDidChange(pf::TextView& textView) override;
    bool textViewShouldChangeTextInRange(pf::TextView& textView, pf::TextRange range,
                                         const std::string& replacement) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;

    const std::vector<pf::Value>& dataArray() const { return m_thread.dataArray; }
    const std::vector<std::shared_ptr<Cell>>& cellArray() const { return m_thread.cellArray; }
    int page() const { return m_thread.page; }
    int commentIndex() const { return m_thread.commentIndex; }
    bool isCommentClick() const { return m_thread.isCommentClick; }
    bool isLoading() const { return m_thread.isLoading; }
    int toDeletCommentID() const { return m_thread.toDeletCommentID; }
    bool isPageLoading() const;
    size_t runningRequestCount() const { return m_requests.size(); }
    const std::shared_ptr<pf::TextView>& promptTextView() const { return m_promptTextView; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QBLoadingView>& deletingView() const { return m_deletingView; }

protected:
    // What a running request is for; its tag may be a comment id, so the kind is kept apart.
    static constexpr int kPageRequest = 0;
    static constexpr int kSendRequest = 1;
    static constexpr int kReportRequest = 2;
    static constexpr int kDeleteRequest = 3;

    // What the screens do their own way.
    virtual void pageArrived(const pf::Value& reply) = 0;
    // After the pull-down header closed on a failed page.
    virtual void pageFailed() {}
    virtual void sendAnswered(const std::optional<pf::Value>& reply) = 0;
    virtual void reportAnswered(const std::optional<pf::Value>& reply) = 0;
    virtual void deleteAnswered(int commentID, const std::optional<pf::Value>& reply) {}
    // Appends a record and its row for every comment of a page.
    virtual void appendRows(const pf::Value& records) = 0;
    virtual void showLoginPrompt() = 0;
    // The text of the comment bar goes out.
    virtual void sendTyped() = 0;
    // A drag past the end asks for the next page, a pull down for the first again.
    virtual void loadMore() = 0;
    virtual void reloadFromFirstPage() = 0;
    // Readies a row for showing.
    virtual void prepareRow(Cell&, size_t) {}

    // A page's records go in; the first page replaces the rows.
    void addPage(const pf::Value& records);
    // Appends every object among `records` with the row `makeRow` builds for it.
    void appendEach(const pf::Value& records,
                    const std::function<std::shared_ptr<Cell>(const pf::Value& record)>& makeRow);
    // After a post with pages of `pageSize` loaded: a partial last page is dropped to be asked
    // for again, a single page is asked for from the start, and after full pages the next one.
    void dropPartialPage(size_t pageSize);
    // Takes the comment's record and row out, sliding the row away to the left; false when the
    // list no longer holds it.
    bool removeComment(int commentID);
    // After a sent comment: the keyboard goes, the text is emptied and the hint shows again.
    void clearCommentBar();
    // The list's inset, callbacks and tap, and the pull-to-refresh header above its rows.
    void setUpList();
    // A waiting overlay, hidden, on the screen's view.
    std::shared_ptr<QBLoadingView> addWaitingView(const std::string& title);
    // A request the screen answers as delegate, or one with its own blocks, kept until answered.
    void start(const std::shared_ptr<pf::HttpRequest>& request, int kind);
    void keep(const std::shared_ptr<pf::HttpRequest>& request, int kind);
    // The kind the request was started with; nullopt when it is not one of the screen's.
    std::optional<int> takeRequest(pf::HttpRequest& request);
    void dropPageRequest();
    void setPromptShown(bool shown);

    CommentThreadState<Cell> m_thread;
    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<NIVRefreshTableHeaderView> m_tableHeaderView;
    std::shared_ptr<pf::TextView> m_commentTextView;
    std::shared_ptr<pf::TextView> m_promptTextView;
    std::shared_ptr<pf::Button> m_sendBtn;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBLoadingView> m_deletingView;

private:
    struct Running {
        std::shared_ptr<pf::HttpRequest> request;
        int kind = kPageRequest;
    };
    std::vector<Running> m_requests;
};
