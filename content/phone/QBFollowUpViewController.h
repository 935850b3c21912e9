#pragma once
// The comment list of one content item, 20 a page, with pull-to-refresh and load-more, and a
// comment bar for posting a comment or a reply; rows can be reported, and the user's own
// deleted. Its count starts from the opener's and follows only its own posts and deletes.
#include "content/phone/CommentThreadState.h"
#include "content/phone/RepostCommentCellDelegate.h"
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
class QBNavgationbar;
class QBRequesFailedView;
class RepostCommentCell;

class QBFollowUpViewController : public pf::ViewController,
                                 public pf::HttpRequestDelegate,
                                 public pf::TableViewDataSource,
                                 public pf::TableViewDelegate,
                                 public pf::TextViewDelegate,
                                 public pf::ActionSheetDelegate,
                                 public NIVRefreshTableDelegate,
                                 public RepostCommentCellDelegate {
public:
    static constexpr const char* kLayoutName = "QBFollowUpViewController";
    // Request tags.
    static constexpr int kPageTag = 0;
    static constexpr int kPostTag = 1;
    static constexpr int kReportTag = 2;
    // Sheet tags.
    static constexpr int kReportSheetTag = 1;
    static constexpr int kDeleteSheetTag = 2;

    explicit QBFollowUpViewController(Token token) : pf::ViewController(token) {}
    ~QBFollowUpViewController() override;
    static std::shared_ptr<QBFollowUpViewController> initWithNibName(const std::string& nibName);

    // "topictitle", "topicid" (a number) and "topicCommentCount" (a text); before the view loads.
    void setInfoDictionary(pf::Value info) { m_infoDictionary = std::move(info); }
    const pf::Value& infoDictionary() const { return m_infoDictionary; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void requestData();
    void sendComment();
    void deleteCommentButtonClick(int commentID);
    void deleteCommentWithCommentID(int commentID);
    void tableViewDidClick();
    void refreshDown();

    // pf::HttpRequestDelegate
    void requestFinished(pf::HttpRequest& request) override;
    void requestFailed(pf::HttpRequest& request) override;
    // pf::TableViewDataSource / pf::TableViewDelegate
    int tableViewNumberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableViewCellForRowAtIndexPath(pf::TableView& tableView,
                                                                      const pf::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void scrollViewDidScroll(pf::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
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
    // RepostCommentCellDelegate
    void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& reuseIdentifier) override;

    const std::vector<pf::Value>& dataArray() const { return m_thread.dataArray; }
    const std::vector<std::shared_ptr<RepostCommentCell>>& cellArray() const { return m_thread.cellArray; }
    int page() const { return m_thread.page; }
    int commentCount() const { return m_thread.commentCount; }
    int commentIndex() const { return m_thread.commentIndex; }
    bool isCommentClick() const { return m_thread.isCommentClick; }
    bool isLoading() const { return m_thread.isLoading; }
    size_t runningRequestCount() const { return m_requests.size(); }
    const std::shared_ptr<pf::TableView>& table() const { return m_table; }
    const std::shared_ptr<pf::View>& headerView() const { return m_headerView; }
    const std::shared_ptr<pf::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<pf::Label>& commentCountLabel() const { return m_commentCountLabel; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::TextView>& commentTextView() const { return m_commentTextView; }
    const std::shared_ptr<pf::TextView>& promptTextView() const { return m_promptTextView; }
    const std::shared_ptr<pf::Button>& sendBtn() const { return m_sendBtn; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QBLoadingView>& deletingView() const { return m_deletingView; }
    const std::shared_ptr<QBRequesFailedView>& requestFailedView() const { return m_requestFailedView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& tableHeaderView() const { return m_tableHeaderView; }

private:
    void buildLayout();
    void loadSubviews();
    void observeKeyboard();
    void keyboardMoved(const pf::Notification& notification, bool hiding);
    void start(const std::shared_ptr<pf::HttpRequest>& request, int tag);
    bool takeRequest(pf::HttpRequest& request);
    void pageArrived(const pf::Value& reply);
    void postAnswered(const pf::Value& reply);
    void deleteAnswered(pf::HttpRequest& request, const pf::Value& reply);
    void appendRows(const pf::Value& records);
    void showReportSheet(int commentID);
    void resetCommentBar();
    void setPromptShown(bool shown);
    void toast(const std::string& text);
    void showLoadingView();
    void hideLoadingView();
    void showDeletingView();
    void hideDeletingView();
    void showRequestFailedView();
    void hideRequestFailedView();
    int topicID() const;
    double listHeight() const;

    pf::Value m_infoDictionary = pf::Value::object();
    CommentThreadState<RepostCommentCell> m_thread;
    std::vector<std::shared_ptr<pf::HttpRequest>> m_requests;

    std::shared_ptr<QBNavgationbar> m_bar;
    std::shared_ptr<pf::TableView> m_table;
    std::shared_ptr<NIVRefreshTableHeaderView> m_tableHeaderView;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBLoadingView> m_deletingView;
    std::shared_ptr<QBRequesFailedView> m_requestFailedView;
    std::shared_ptr<pf::View> m_headerView;
    std::shared_ptr<pf::Label> m_titleLabel;
    std::shared_ptr<pf::Label> m_commentCountLabel;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::TextView> m_commentTextView;
    std::shared_ptr<pf::TextView> m_promptTextView;
    std::shared_ptr<pf::Button> m_sendBtn;
};
