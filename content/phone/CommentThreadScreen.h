#pragma once
// A comment thread of one content item as the phone and the tablet show it: the list, 20 a page
// with pull-to-refresh and load-more, the comment bar for a comment or a reply, and the report
// and delete sheets of a row. The screens keep their layout, their rows and what differs in
// their rules; `Cell` is the row they list, which names the delegate it calls back.
#include "content/phone/CommentThreadState.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;

template <class Cell>
class CommentThreadScreen : public pf::ViewController,
                            public pf::HttpRequestDelegate,
                            public pf::TableViewDataSource,
                            public pf::TableViewDelegate,
                            public pf::TextViewDelegate,
                            public pf::ActionSheetDelegate,
                            public NIVRefreshTableDelegate,
                            public Cell::Delegate {
public:
    // Request tags; a deletion is tagged with its comment id.
    static constexpr int kPageTag = 0;
    static constexpr int kPostTag = 1;
    static constexpr int kReportTag = 2;

    struct SheetTags {
        int report = 0;
        int remove = 0;
    };
    CommentThreadScreen(Token token, SheetTags sheets) : pf::ViewController(token), m_sheets(sheets) {}
    ~CommentThreadScreen() override;

    // "topictitle", "topicid" (a number) and "topicCommentCount" (a text); before the view loads.
    void setInfoDictionary(pf::Value info) { m_infoDictionary = std::move(info); }
    const pf::Value& infoDictionary() const { return m_infoDictionary; }

    virtual void requestData();
    void sendComment();
    void deleteCommentButtonClick(int commentID);
    void deleteCommentWithCommentID(int commentID);
    void tableViewDidClick();
    void refreshDown();
    // Ends every request under way: no answer reaches the screen afterwards.
    void cancelRequests();

    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // pf::TableViewDataSource / pf::TableViewDelegate
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool willDecelerate) override;
    // pf::TextViewDelegate
    bool textViewShouldBeginEditing(pf::TextView& textView) override;
    void textViewDidChange(pf::TextView& textView) override;
    bool textViewShouldChangeTextInRange(pf::TextView& textView, pf::TextRange range,
                                         const std::string& replacement) override;
    // pf::ActionSheetDelegate
    void actionSheetClickedButtonAtIndex(pf::ActionSheet& actionSheet, int buttonIndex) override;
    // NIVRefreshTableDelegate
    void nivRefreshTableDidTriggerRefresh(int direction) override;
    bool nivRefreshTableDataSourceIsLoading(pf::View& view) override;
    std::optional<double> nivRefreshTableDataSourceLastUpdated(pf::View& view) override;
    // The row's delegate: its reply button.
    void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& reuseIdentifier) override;

    const std::vector<pf::Value>& dataArray() const { return m_thread.dataArray; }
    const std::vector<std::shared_ptr<Cell>>& cellArray() const { return m_thread.cellArray; }
    int page() const { return m_thread.page; }
    int commentCount() const { return m_thread.commentCount; }
    int commentIndex() const { return m_thread.commentIndex; }
    bool isCommentClick() const { return m_thread.isCommentClick; }
    bool isLoading() const { return m_thread.isLoading; }
    size_t runningRequestCount() const { return m_requests.size(); }
    const std::shared_ptr<pf::Label>& commentCountLabel() const { return m_commentCountLabel; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::TextView>& commentTextView() const { return m_commentTextView; }
    const std::shared_ptr<pf::TextView>& promptTextView() const { return m_promptTextView; }
    const std::shared_ptr<pf::Button>& sendBtn() const { return m_sendBtn; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QBLoadingView>& deletingView() const { return m_deletingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& tableHeaderView() const { return m_tableHeaderView; }

protected:
    // What the screens do their own way.
    virtual void showLoginPrompt() = 0;
    // Appends a record and its row for every comment of the page.
    virtual void appendRows(const pf::Value& records) = 0;
    virtual std::shared_ptr<pf::HttpRequest> postRequest(const std::string& text, int answeredCommentID,
                                                         int answeredUserID) = 0;
    // Cuts the list so that the page asked for next shows the new comment.
    virtual void trimAfterPost() = 0;
    // The toast for a post's answer; empty on success.
    virtual std::string postFailureText(const pf::Value& reply) const;
    // A page was answered successfully, before its rows are added.
    virtual void pageAnswered() {}
    virtual void pageFailed() {}
    // A drag past the end asks for the next page.
    virtual void loadMore() { requestData(); }
    // Readies a row for showing.
    virtual void prepareRow(Cell&, size_t) {}
    // After a deletion took the comment's row and lowered the count.
    virtual void commentRemoved() {}
    // Done before anything is sent.
    virtual void willSend() {}

    // The comment bar: the field with its hint over it and the send button.
    void buildCommentBar(const pf::Rect& bar, const pf::Rect& field, const std::string& hint, double fontSize,
                         const pf::Rect& send);
    // The list's inset, callbacks and tap, and the pull-to-refresh header above its rows.
    void setUpList();
    // A waiting overlay, hidden, on the screen's view.
    std::shared_ptr<QBLoadingView> addWaitingView(const std::string& title);
    void start(const std::shared_ptr<pf::HttpRequest>& request, int tag, bool deletion = false);
    bool pageRunning() const;
    void dropPageRequest();
    void showCount();
    void toast(const std::string& text);
    void showLoadingView();
    void hideLoadingView();
    void showDeletingView();
    void hideDeletingView();
    void setPromptShown(bool shown);
    void showReportSheet(int commentID);
    int topicID() const;

    pf::Value m_infoDictionary = pf::Value::object();
    CommentThreadState<Cell> m_thread;

    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<NIVRefreshTableHeaderView> m_tableHeaderView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_commentCountLabel;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::TextView> m_commentTextView;
    std::shared_ptr<pf::TextView> m_promptTextView;
    std::shared_ptr<pf::Button> m_sendBtn;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBLoadingView> m_deletingView;

private:
    void pageArrived(const pf::Value& reply);
    void postAnswered(const pf::Value& reply);
    void deleteAnswered(pf::HttpRequest& request, const pf::Value& reply);

    SheetTags m_sheets;
    struct Running {
        std::shared_ptr<pf::HttpRequest> request;
        bool deletion = false;
    };
    std::vector<Running> m_requests;
};
