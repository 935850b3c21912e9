#pragma once
// The comments of one content item over the tablet news screen: a dimmed full-screen layer
// with a panel at the right holding the title, the count, the list (20 a page, pull to
// refresh, drag past the end for more) and a comment bar. Rows can be answered, reported and,
// when they are the user's own, deleted. Each opening makes a new overlay; closing it cancels
// whatever it still waits for.
#include "content/phone/CommentThreadState.h"
#include "content/tablet/RepostiPadCommentCellDelegate.h"
#include "data/QBServer.h"
#include "platform/Forward.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpRequestDelegate.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/NIVRefreshTableDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NIVRefreshTableHeaderView;
class QBLoadingView;
class QBOtherPersonalCenterViewController;
class RepostiPadCommentCell;

class QBCommentViewController_iPad : public pf::ViewController,
                                     public pf::TableViewDelegate,
                                     public pf::TableViewDataSource,
                                     public NIVRefreshTableDelegate,
                                     public pf::HttpRequestDelegate,
                                     public RepostiPadCommentCellDelegate,
                                     public pf::TextViewDelegate,
                                     public pf::ActionSheetDelegate {
public:
    static constexpr const char* kLayoutName = "QBCommentViewController_iPad_iOS7";
    // Request tags; a deletion is tagged with its comment id.
    static constexpr int kListTag = 0;
    static constexpr int kPostTag = 1;
    static constexpr int kReportTag = 2;
    // Sheet tags.
    static constexpr int kReportSheetTag = 2;
    static constexpr int kDeleteSheetTag = 3;
    // The panel's geometry: its size and where the list starts in it.
    static constexpr double kPanelWidth = 450;
    static constexpr double kPanelHeight = 768;
    static constexpr double kListTop = 165;
    static constexpr double kBarHeight = 60;
    static constexpr double kKeyboardDuration = 0.25;
    static constexpr double kAuthorSlideDuration = 0.2;

    explicit QBCommentViewController_iPad(Token token) : pf::ViewController(token) {}
    ~QBCommentViewController_iPad() override;
    static std::shared_ptr<QBCommentViewController_iPad> initWithNibName(const std::string& nibName);

    // "topictitle", "topicid" (a number) and "topicCommentCount" (a text); before the view loads.
    void setInfoDictionary(pf::Value info) { m_infoDictionary = std::move(info); }
    const pf::Value& infoDictionary() const { return m_infoDictionary; }
    void setCloseButtonBlock(std::function<void()> block) { m_closeButtonBlock = std::move(block); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesEnded(const pf::TouchSet& touches, const pf::Event* event) override;

    void requestData();
    void sendComment();
    void leftButtonClick();
    void tableViewDidClick();
    void refreshDown();
    void deleteCommentButtonClick(int commentID);
    void deleteCommentWithCommentID(int commentID);
    // Ends every request under way: no answer reaches the overlay afterwards.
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
    // RepostiPadCommentCellDelegate
    void repostCommentCellCommentButtonDidClickWithReuseIdentifier(const std::string& reuseIdentifier) override;

    const std::vector<pf::Value>& dataArray() const { return m_thread.dataArray; }
    const std::vector<std::shared_ptr<RepostiPadCommentCell>>& cellArray() const { return m_thread.cellArray; }
    int page() const { return m_thread.page; }
    int commentCount() const { return m_thread.commentCount; }
    int commentIndex() const { return m_thread.commentIndex; }
    bool isCommentClick() const { return m_thread.isCommentClick; }
    bool isLoading() const { return m_thread.isLoading; }
    size_t runningRequestCount() const { return m_requests.size(); }
    const std::shared_ptr<pf::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<pf::Label>& commentTitleLabel() const { return m_commentTitleLabel; }
    const std::shared_ptr<pf::Label>& commentCountLabel() const { return m_commentCountLabel; }
    const std::shared_ptr<pf::TableView>& commentListTableView() const { return m_commentListTableView; }
    const std::shared_ptr<pf::Button>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<pf::View>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<pf::TextView>& commentTextView() const { return m_commentTextView; }
    const std::shared_ptr<pf::TextView>& promptTextView() const { return m_promptTextView; }
    const std::shared_ptr<pf::Button>& sendBtn() const { return m_sendBtn; }
    const std::shared_ptr<QBLoadingView>& loadingView() const { return m_loadingView; }
    const std::shared_ptr<QBLoadingView>& deletingView() const { return m_deletingView; }
    const std::shared_ptr<NIVRefreshTableHeaderView>& tableHeaderView() const { return m_tableHeaderView; }
    const std::shared_ptr<QBOtherPersonalCenterViewController>& authorPage() const { return m_authorPage; }

protected:
    virtual void loadSubviews();
    // The remark as it goes into the post's query.
    virtual QBParam remarkParam(const std::string& text) const;
    // Done before anything is sent.
    virtual void willSend() {}
    void observeKeyboard();

private:
    void buildLayout();
    void keyboardMoved(const pf::Notification& notification, int kind);
    void start(const std::shared_ptr<pf::HttpRequest>& request, int tag, bool deletion = false);
    void pageArrived(const pf::Value& reply);
    void postAnswered(const pf::Value& reply);
    void deleteAnswered(pf::HttpRequest& request, const pf::Value& reply);
    std::shared_ptr<RepostiPadCommentCell> creatLunTanCommentCellWithInfo(const pf::Value& info);
    void openAuthorPage(const pf::Value& info);
    void showReportSheet(int commentID);
    void setPromptShown(bool shown);
    void toast(const std::string& text);
    void showLoadingView();
    void hideLoadingView();
    void showDeletingView();
    void hideDeletingView();
    int topicID() const;

    pf::Value m_infoDictionary = pf::Value::object();
    CommentThreadState<RepostiPadCommentCell> m_thread;
    std::function<void()> m_closeButtonBlock;
    int m_requestDataSize = 20;
    struct Running {
        std::shared_ptr<pf::HttpRequest> request;
        bool deletion = false;
    };
    std::vector<Running> m_requests;

    std::shared_ptr<pf::View> m_contentView;
    std::shared_ptr<pf::Label> m_commentTitleLabel;
    std::shared_ptr<pf::Label> m_commentCountLabel;
    std::shared_ptr<pf::TableView> m_commentListTableView;
    std::shared_ptr<pf::Button> m_closeButton;
    std::shared_ptr<pf::View> m_bottomView;
    std::shared_ptr<pf::TextView> m_commentTextView;
    std::shared_ptr<pf::TextView> m_promptTextView;
    std::shared_ptr<pf::Button> m_sendBtn;
    std::shared_ptr<NIVRefreshTableHeaderView> m_tableHeaderView;
    std::shared_ptr<QBLoadingView> m_loadingView;
    std::shared_ptr<QBLoadingView> m_deletingView;
    std::shared_ptr<QBOtherPersonalCenterViewController> m_authorPage;
};
